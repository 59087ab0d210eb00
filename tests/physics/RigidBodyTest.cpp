#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/physics/CharacterController.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {

using BodyTest = PhysicsFixture;

TEST_F(BodyTest, AFreeBodyFallsAboutFourPointNineMetresInOneSecond) {
  SceneObject* b = ball("Ball", {0, 100, 0}, 0.5f, 1);
  simulate(1.0f);
  // Half g t² is 4.905 m; stepping at 0.02 s adds one step's worth.
  EXPECT_NEAR(100 - b->position().y, 4.905f, 0.12f);
  EXPECT_NEAR(b->get_component<RigidBody>()->velocity().y, -9.81f, 0.05f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass;
  Vec3 push;
  int steps_applied;  // pushes repeated over this many steps
  float expected_speed;
};

class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsTheFormulaSays) {
  const ForceCase& c = GetParam();
  SceneObject* o = ball("Ball", {0, 10, 0}, 0.5f, c.mass);
  auto* body = o->get_component<RigidBody>();
  body->set_use_gravity(false);
  step();
  for (int i = 0; i < c.steps_applied; ++i) {
    body->add_force(c.push, c.mode);
    step();
  }
  EXPECT_NEAR(body->velocity().x, c.expected_speed, 1e-3f) << c.name;
  EXPECT_NEAR(body->velocity().y, 0, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(
        // F / m * step
        ForceCase{"force for one step", ForceMode::Force, 2, {10, 0, 0}, 1, 0.1f},
        // F / m * 1 s
        ForceCase{"force for one second", ForceMode::Force, 2, {10, 0, 0}, 50, 5.0f},
        // a * step, whatever the mass
        ForceCase{"acceleration for one step", ForceMode::Acceleration, 7, {3, 0, 0}, 1, 0.06f},
        // J / m
        ForceCase{"impulse", ForceMode::Impulse, 2, {10, 0, 0}, 1, 5.0f},
        // the change itself
        ForceCase{"velocity change", ForceMode::VelocityChange, 5, {2, 0, 0}, 1, 2.0f}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(BodyTest, FrozenAxesHoldAgainstForcesAndTorques) {
  SceneObject* o = box("Crate", {0, 20, 0}, {1, 1, 1}, 3);
  auto* body = o->get_component<RigidBody>();
  body->set_constraints(kFreezePositionX | kFreezeRotation);
  Quat start = o->rotation();
  for (int i = 0; i < 25; ++i) {
    body->add_force({500, 0, 300}, ForceMode::Force);
    body->add_torque({50, 80, 20}, ForceMode::Force);
    step();
  }
  EXPECT_NEAR(o->position().x, 0, 1e-4f);
  EXPECT_GT(o->position().z, 0.5f);   // z is free
  EXPECT_LT(o->position().y, 19.0f);  // and so is y: it falls
  EXPECT_GT(std::fabs(glm::dot(o->rotation(), start)), 0.99999f);
}

TEST_F(BodyTest, AKinematicBodyMovedByTransformPushesABox) {
  ground();
  SceneObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
  SceneObject* pusher = box("Pusher", {-2, 0.6f, 0}, {1, 1, 1}, 5);
  pusher->get_component<RigidBody>()->set_kinematic(true);
  simulate(0.5f);
  for (int i = 0; i < 60; ++i) {
    pusher->set_position(pusher->position() + Vec3(0.04f, 0, 0));
    step();
  }
  // The pusher went 2.4 m: the crate must have been shoved well clear of the start.
  EXPECT_GT(crate->position().x, 0.9f);
  EXPECT_GT(crate->position().x, pusher->position().x);
  EXPECT_NEAR(pusher->position().y, 0.6f, 1e-5f);  // kinematic: nothing moves it
}

TEST_F(BodyTest, ADynamicBodyTeleportedByTransformCarriesOnFromThere) {
  ground();
  SceneObject* b = ball("Ball", {0, 0.5f, 0}, 0.5f, 1);
  simulate(0.5f);
  b->set_position({30, 10, 0});
  step();
  EXPECT_NEAR(b->position().x, 30, 1e-3f);
  EXPECT_LT(b->position().y, 10);
  simulate(2.0f);
  EXPECT_NEAR(b->position().y, 0.5f, 0.05f);  // landed on the ground there
}

TEST_F(BodyTest, BodiesPutInsideEachOtherAreNeverThrownOutWhateverPutThemThere) {
  // Two car-sized boxes on the ground, one put half into the other: by creation, by a
  // teleport of a dynamic body, by a teleport of a kinematic one (which pushes what it
  // slides into, but was put there from 300 m away), by a kinematic one teleported in and
  // handed to the simulation at once, and by one taken out of the world, moved in and
  // brought back. None is thrown out of the overlap.
  enum class How { Created, Teleported, KinematicTeleported, KinematicHandedOver, KinematicWoken };
  struct Case {
    const char* what;
    How how;
    float overlap;  // metres of the 4.4 m length
  };
  const Case cases[] = {
      {"created overlapping", How::Created, 2.2f},
      {"teleported in", How::Teleported, 2.2f},
      {"kinematic teleported in", How::KinematicTeleported, 2.2f},
      {"kinematic teleported in, then dynamic", How::KinematicHandedOver, 2.2f},
      {"kinematic teleported in nearly whole", How::KinematicHandedOver, 4.0f},
      {"kinematic, put away, moved in and woken", How::KinematicWoken, 2.2f},
  };
  ground(0, 4000);
  float x = 0;
  for (const Case& k : cases) {
    const Vec3 size{1.8f, 1.2f, 4.4f};
    SceneObject* still = box("Still", {x, 0.6f, 0}, size, 1200);
    Vec3 in{x, 0.6f, 4.4f - k.overlap};
    SceneObject* other = box("Other", k.how == How::Created ? in : Vec3(x, 0.6f, -300), size, 1200);
    auto* body = other->get_component<RigidBody>();
    bool kinematic = k.how == How::KinematicTeleported || k.how == How::KinematicHandedOver ||
                     k.how == How::KinematicWoken;
    body->set_kinematic(kinematic);
    simulate(0.5f);
    if (k.how == How::KinematicWoken) {
      other->set_active(false);  // out of the world while it waits
      step();
    }
    if (k.how != How::Created) other->set_position(in);
    if (k.how == How::KinematicWoken) other->set_active(true);
    if (k.how == How::KinematicHandedOver) {
      step();
      body->set_kinematic(false);
    }
    float fastest = 0;
    for (int i = 0; i < 100; ++i) {
      step();
      for (SceneObject* o : {still, other})
        fastest = std::max(fastest, glm::length(o->get_component<RigidBody>()->velocity()));
    }
    EXPECT_LT(fastest, 12.0f) << k.what;
    EXPECT_LT(glm::length(still->position() - Vec3(x, 0.6f, 0)), 5.0f) << k.what << ": not thrown";
    EXPECT_LT(glm::length(other->position() - in), 5.0f) << k.what << ": not thrown";
    world.destroy(still);
    world.destroy(other);
    step();
    x += 30;
  }
}

TEST_F(BodyTest, SleepingBodiesWakeWhenPushed) {
  ground();
  SceneObject* o = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
  auto* body = o->get_component<RigidBody>();
  simulate(0.2f);
  body->sleep();
  step();
  EXPECT_TRUE(body->is_sleeping());
  body->add_force({0, 0, 50}, ForceMode::VelocityChange);
  step();
  EXPECT_FALSE(body->is_sleeping());
  EXPECT_GT(o->position().z, 0.1f);
}

TEST_F(BodyTest, ExplosionsPushAwayAndFadeWithDistance) {
  SceneObject* near_ball = ball("Near", {2, 0, 0}, 0.5f, 1);
  SceneObject* far_ball = ball("Far", {8, 0, 0}, 0.5f, 1);
  SceneObject* outside = ball("Outside", {0, 0, 20}, 0.5f, 1);
  for (SceneObject* o : {near_ball, far_ball, outside})
    o->get_component<RigidBody>()->set_use_gravity(false);
  step();
  for (SceneObject* o : {near_ball, far_ball, outside})
    o->get_component<RigidBody>()->add_explosion_force(100, {0, 0, 0}, 10, 0, ForceMode::Impulse);
  step();
  Vec3 vn = near_ball->get_component<RigidBody>()->velocity();
  Vec3 vf = far_ball->get_component<RigidBody>()->velocity();
  EXPECT_NEAR(vn.x, 80, 0.5f);  // 100 * (1 - 2/10)
  EXPECT_NEAR(vf.x, 20, 0.5f);  // 100 * (1 - 8/10)
  EXPECT_EQ(outside->get_component<RigidBody>()->velocity(), Vec3(0));
}

// A collider belongs to the nearest body at or above its object, whatever has
// changed since it last asked: moved to another parent, bodies added or removed.
TEST_F(BodyTest, AColliderFollowsTheBodyItHangsUnder) {
  SceneObject* a = box("A", {0, 0, 0}, {1, 1, 1}, 1);
  SceneObject* b = box("B", {5, 0, 0}, {1, 1, 1}, 1);
  SceneObject* part = a->add_child("Part");
  SceneObject* tip = part->add_child("Tip");
  auto* c = tip->add_component<SphereCollider>();
  RigidBody* body_a = a->get_component<RigidBody>();
  RigidBody* body_b = b->get_component<RigidBody>();
  step();
  EXPECT_EQ(c->attached_body(), body_a);
  EXPECT_EQ(c->attached_body(), body_a) << "asked again";
  part->set_parent(b);
  EXPECT_EQ(c->attached_body(), body_b) << "its parent moved under B";
  RigidBody* own = part->add_component<RigidBody>();
  EXPECT_EQ(c->attached_body(), own) << "a body on its parent";
  world.destroy(own);
  step();
  EXPECT_EQ(c->attached_body(), body_b) << "that body removed";
  part->set_parent(nullptr);
  EXPECT_EQ(c->attached_body(), nullptr) << "no body above it";
  tip->set_parent(a);
  EXPECT_EQ(c->attached_body(), body_a) << "straight under A";
  world.destroy(a->get_component<RigidBody>());
  step();
  EXPECT_EQ(c->attached_body(), nullptr) << "A's body removed";
}

// A collider switched on under a body is part of that body; once its object leaves the
// body's hierarchy (a figure getting out of a car) it is the body's no more: it neither
// reports the body nor holds it back where something stands against it.
TEST_F(BodyTest, AColliderThatLeavesABodysHierarchyNoLongerMovesWithItOrHoldsIt) {
  SceneObject* car = box("Car", {0, 5, 0}, {2, 1, 4}, 1000);
  auto* body = car->get_component<RigidBody>();
  body->set_use_gravity(false);
  SceneObject* figure = car->add_child("Figure");
  figure->set_local_position({3, 0, 0});
  figure->add_component<BoxCollider>()->set_size({0.5f, 1, 0.4f});
  step();
  figure->set_parent(nullptr);
  // Something stands where the figure stands, as its own capsule would.
  box("Post", figure->position(), {0.4f, 1, 0.4f}, 0);
  step();
  auto hit = physics->raycast(figure->position() + Vec3(0, 3, 0), {0, -1, 0}, 3);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, figure);
  EXPECT_EQ(hit->body, nullptr) << "a collider of no body now";
  body->set_velocity({0, 0, 2});
  simulate(1);
  EXPECT_NEAR(car->position().z, 2, 0.1f) << "the car moves off freely";
  EXPECT_NEAR(figure->position().z, 0, 1e-4f) << "and the figure stays where it stood";

  // Back under the car, on its other side, the same collider is part of the car again.
  figure->set_parent(car);
  figure->set_local_position({-3, 0, 0});
  step();
  hit = physics->raycast(figure->position() + Vec3(0, 3, 0), {0, -1, 0}, 3);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, body) << "a part of the car";
}

TEST_F(BodyTest, CentreOfMassMovesWithoutMovingTheObject) {
  SceneObject* o = box("Crate", {0, 5, 0}, {1, 1, 1}, 10);
  auto* body = o->get_component<RigidBody>();
  body->set_use_gravity(false);
  step();
  body->set_center_of_mass({0, -1, 0});
  step();
  EXPECT_NEAR(o->position().y, 5, 1e-4f);
  EXPECT_NEAR(body->world_center_of_mass().y, 4, 1e-4f);
  // A push at the object's origin now turns the body about the lower centre.
  body->add_force_at_position({0, 0, 10}, o->position(), ForceMode::Impulse);
  step();
  EXPECT_GT(glm::length(body->angular_velocity()), 0.1f);
}

}  // namespace physics_test

namespace physics_test {

TEST_F(BodyTest, ThePhysicsWorldListsItsBodiesAndControllersAsTheyComeAndGo) {
  SceneObject* a = box("A", {0, 1, 0}, {1, 1, 1}, 5);
  SceneObject* b = box("B", {3, 1, 0}, {1, 1, 1}, 5);
  SceneObject* walker = world.create_object("Walker");
  walker->add_component<CharacterController>();
  box("Wall", {6, 1, 0}, {1, 1, 1}, 0);  // scenery: neither
  auto listed = [&] {
    std::vector<std::string> names;
    for (size_t i = 0; i < physics->body_count(); ++i)
      names.push_back(physics->body(i)->object().name());
    for (size_t i = 0; i < physics->controller_count(); ++i)
      names.push_back("cc:" + physics->controller(i)->object().name());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"A", "B", "cc:Walker"}));
  world.destroy(a);
  world.destroy(walker);
  step();
  EXPECT_EQ(listed(), (std::vector<std::string>{"B"}));
  b->set_active(false);  // an inactive body is still attached: the list says so, live() does not
  EXPECT_EQ(listed(), (std::vector<std::string>{"B"}));
  EXPECT_FALSE(physics->body(0)->live());
  EXPECT_EQ(physics->body(1), nullptr);
  EXPECT_EQ(physics->controller(0), nullptr);
}

}  // namespace physics_test

namespace physics_test {

// A bullet-sized ball at 80 m/s covers 1.6 m a step: without the sweep it
// skips a 0.2 m wall between two steps; swept, it touches the wall and stays
// on this side of it.
TEST_F(BodyTest, AContinuousFastBallTouchesAThinWallInsteadOfSkippingIt) {
  for (bool continuous : {false, true}) {
    SceneObject* wall = box(continuous ? "WallSwept" : "WallPlain", {continuous ? 20.0f : 0, 0, 10},
                            {4, 4, 0.2f}, 0);
    SceneObject* b = ball("Ball", {wall->position().x, 0, 0}, 0.02f, 0.5f);
    auto* log = wall->add_component<Listener>();
    auto* body = b->get_component<RigidBody>();
    body->set_use_gravity(false);
    body->set_continuous(continuous);
    body->set_velocity({0, 0, 80});
    step(20);
    if (continuous) {
      EXPECT_EQ(log->count("begin:Ball"), 1) << "it touched the wall";
      EXPECT_LT(b->position().z, 10) << "and is still on this side";
    } else {
      EXPECT_EQ(log->count("begin:Ball"), 0);
      EXPECT_GT(b->position().z, 20) << "a plain body skips it";
    }
  }
}

}  // namespace physics_test
