// A body put somewhere in one go (placed, teleported, carried there by its
// parent, put back into play) has no velocity from the jump and pushes nothing
// with it; a kinematic body that code moves a little every step travels: it
// reports the speed of that motion and pushes what it meets with it.
#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {

namespace {

// The mover is a 1 m box standing on the ground; a crate stands beside it at x = 0,
// so a mover at x = -0.99 touches it, a centimetre in.
struct MotionCase {
  const char* name;
  bool kinematic;
  bool on_parent;  // the body hangs below a plain object, and the code moves that
  Vec3 start;      // of the mover
  int steps;       // moves, one before each step
  // What the code does to the moved object (the body's or its parent) before step i.
  std::function<void(SceneObject& moved, RigidBody& body, int i)> move;
  float speed;      // m/s, of the body after the last step
  float spin;       // rad/s, likewise
  float crate_min;  // m/s: the fastest the crate went after the mover reached it...
  float crate_max;  // ... lies between these
};

void PrintTo(const MotionCase& c, std::ostream* os) {
  *os << c.name;
}

void set_x(SceneObject& o, float x) {
  Vec3 p = o.position();
  o.set_position({x, p.y, p.z});
}

class KinematicMotionTest : public PhysicsFixture,
                            public ::testing::WithParamInterface<MotionCase> {};

TEST_P(KinematicMotionTest, OnlyMotionMakesVelocity) {
  const MotionCase& c = GetParam();
  ground();
  SceneObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 20);
  SceneObject* parent = c.on_parent ? world.create_object("Carrier") : nullptr;
  if (parent) parent->set_position(c.start);
  SceneObject* mover = world.create_object("Mover", parent);
  mover->set_position(c.start);
  mover->add_component<BoxCollider>()->set_size({1, 1, 1});
  auto* body = mover->add_component<RigidBody>();
  body->set_mass(50);
  body->set_kinematic(c.kinematic);
  simulate(0.5f);  // everything settled where it was made
  ASSERT_LT(glm::length(crate->get_component<RigidBody>()->velocity()), 0.05f);

  SceneObject& moved = parent ? *parent : *mover;
  float crate_top = 0;
  for (int i = 0; i < c.steps; ++i) {
    c.move(moved, *body, i);
    step();
    crate_top = std::max(crate_top, glm::length(crate->get_component<RigidBody>()->velocity()));
  }
  const float speed = glm::length(body->velocity());
  const float spin = glm::length(body->angular_velocity());
  for (int i = 0; i < 5; ++i) {
    step();
    crate_top = std::max(crate_top, glm::length(crate->get_component<RigidBody>()->velocity()));
  }
  // A dynamic body settles against the crate it landed on: a little jostle, no more.
  const float slack = c.kinematic ? 0.05f : 0.3f;
  EXPECT_NEAR(speed, c.speed, 0.05f * c.speed + slack) << c.name;
  EXPECT_NEAR(spin, c.spin, 0.05f * c.spin + slack) << c.name;
  EXPECT_GE(crate_top, c.crate_min) << c.name;
  EXPECT_LE(crate_top, c.crate_max) << c.name;
}

auto jump_to(float x) {
  return [x](SceneObject& o, RigidBody&, int) { set_x(o, x); };
}
auto slide(float per_step) {
  return [per_step](SceneObject& o, RigidBody&, int) { set_x(o, o.position().x + per_step); };
}

INSTANTIATE_TEST_SUITE_P(
    Moves, KinematicMotionTest,
    ::testing::Values(
        // Teleports: not one of them throws the crate it lands against.
        MotionCase{"kinematic teleported 100 m onto the crate",
                   true,
                   false,
                   {-101, 0.5f, 0},
                   1,
                   jump_to(-0.99f),
                   0,
                   0,
                   0,
                   0.5f},
        MotionCase{"kinematic teleported 0.5 m onto the crate",
                   true,
                   false,
                   {-1.5f, 0.5f, 0},
                   1,
                   jump_to(-0.99f),
                   0,
                   0,
                   0,
                   0.5f},
        MotionCase{"kinematic turned half round in one go",
                   true,
                   false,
                   {-1, 0.5f, 0},
                   1,
                   [](SceneObject& o, RigidBody&, int) {
                     o.set_rotation(quat_from_euler({0, 180, 0}));
                   },
                   0,
                   0,
                   0,
                   0.5f},
        MotionCase{"kinematic carried 100 m by its parent in one go",
                   true,
                   true,
                   {-101, 0.5f, 0},
                   1,
                   jump_to(-0.99f),
                   0,
                   0,
                   0,
                   0.5f},
        MotionCase{"kinematic moved 100 m by move_position",
                   true,
                   false,
                   {-101, 0.5f, 0},
                   1,
                   [](SceneObject& o, RigidBody& b, int) {
                     b.move_position(o.position() + Vec3(100, 0, 0));
                   },
                   0,
                   0,
                   0,
                   0.5f},
        MotionCase{"kinematic put back into play 100 m away",
                   true,
                   false,
                   {-101, 0.5f, 0},
                   1,
                   [](SceneObject& o, RigidBody&, int) {
                     o.set_active(false);
                     o.world().tick(o.world().time().fixed_dt);
                     set_x(o, -0.99f);
                     o.set_active(true);
                   },
                   0,
                   0,
                   0,
                   0.5f},
        MotionCase{"kinematic sliding at 10 m/s teleported 100 m on",
                   true,
                   false,
                   {-120, 0.5f, 0},
                   11,
                   [](SceneObject& o, RigidBody&, int i) {
                     set_x(o, i < 10 ? o.position().x + 0.2f : -0.99f);
                   },
                   0,
                   0,
                   0,
                   0.5f},
        MotionCase{"dynamic body teleported 100 m onto the crate",
                   false,
                   false,
                   {-101, 0.5f, 0},
                   1,
                   jump_to(-0.99f),
                   0,
                   0,
                   0,
                   0.5f},
        // Motion: the body reports its speed and shoves the crate.
        MotionCase{"kinematic slid 0.2 m per step by its transform",
                   true,
                   false,
                   {-3, 0.5f, 0},
                   15,
                   slide(0.2f),
                   10,
                   0,
                   5,
                   20},
        MotionCase{"kinematic carried 0.2 m per step by its parent",
                   true,
                   true,
                   {-3, 0.5f, 0},
                   15,
                   slide(0.2f),
                   10,
                   0,
                   5,
                   20},
        MotionCase{"kinematic moved 0.2 m per step by move_position",
                   true,
                   false,
                   {-3, 0.5f, 0},
                   15,
                   [](SceneObject& o, RigidBody& b, int) {
                     b.move_position(o.position() + Vec3(0.2f, 0, 0));
                   },
                   10,
                   0,
                   5,
                   20},
        // Traffic far from the player moves every third frame, and stays in motion.
        MotionCase{"kinematic slid 0.2 m every third step",
                   true,
                   false,
                   {-3, 0.5f, 0},
                   13,
                   [](SceneObject& o, RigidBody&, int i) {
                     if (i % 3 == 0) set_x(o, o.position().x + 0.2f);
                   },
                   10,
                   0,
                   0,
                   0.5f},
        MotionCase{"kinematic turned 0.02 rad per step",
                   true,
                   false,
                   {-3, 0.5f, 0},
                   10,
                   [](SceneObject& o, RigidBody&, int) {
                     o.set_rotation(o.rotation() * quat_from_euler({0, 0.02f * kRadToDeg, 0}));
                   },
                   0,
                   1,
                   0,
                   0.5f}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// The first step of a body made away from the world's origin, and of one made
// below a parent, is not a jump from the origin.
TEST_F(PhysicsFixture, ABodyMadeAwayFromTheOriginStartsAtRest) {
  ground();
  SceneObject* street = world.create_object("Street");
  street->set_position({250, 0, -400});
  for (Vec3 at : {Vec3(320, 0.5f, 180), Vec3(0, 0.5f, 0)}) {
    SceneObject* o = world.create_object("Bollard", street);
    o->set_local_position(at);
    o->add_component<BoxCollider>()->set_size({0.25f, 0.9f, 0.25f});
    o->add_component<RigidBody>()->set_kinematic(true);
  }
  for (int i = 0; i < 3; ++i) {
    step();
    for (RigidBody* b : world.find_components<RigidBody>())
      EXPECT_LT(glm::length(b->velocity()), 1e-3f) << "step " << i;
  }
}

}  // namespace

}  // namespace physics_test
