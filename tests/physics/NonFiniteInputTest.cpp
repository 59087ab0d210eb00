// The physics facility refuses non-finite numbers where they enter: a body,
// wheel, controller, collider or joint given NaN or an infinity keeps its last
// good state and simulates exactly like its untouched twin, and the object
// logs one line however often it is refused.
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/WheelCollider.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Each entry in a table of bad inputs is crossed with NaN, plus infinity and minus infinity, and
// each pair becomes one test. The test builds two identical rigs, runs both until they are moving,
// gives the bad number to one of them only, and runs on. Position and rotation are then compared
// between the two, so an input that is partly taken shows up as drift from the twin. The plain
// tests after it cover gravity, which belongs to no rig, and finite numbers that are out of range,
// such as a negative mass or a zero wheel radius.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A 1,000 kg box on four wheels: what every case is given, once as the
// subject and once as its untouched twin 20 m away.
struct Rig {
  SceneObject* root = nullptr;
  RigidBody* body = nullptr;
  BoxCollider* shell = nullptr;
  WheelCollider* wheel = nullptr;  // front left
  HingeJoint* hinge = nullptr;     // a door on the side
  SceneObject* walker = nullptr;   // a character controller beside the car
  CharacterController* cc = nullptr;
};

// Subject and twin must both come from here: the comparison holds only while the two differ in
// nothing but where they stand. All positions are taken relative to `at` for that reason.
Rig build_rig(World& world, const std::string& name, Vec3 at) {
  Rig r;
  r.root = world.create_object(name);
  r.root->set_position(at);
  r.shell = r.root->add_component<BoxCollider>();
  r.shell->set_size({1.8f, 0.8f, 4.2f});
  r.shell->set_center({0, 0.6f, 0});
  r.body = r.root->add_component<RigidBody>();
  r.body->set_mass(1000);
  const Vec3 mounts[4] = {
      {-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}};
  for (int i = 0; i < 4; ++i) {
    SceneObject* w = r.root->add_child("Wheel" + std::to_string(i));
    w->set_local_position(mounts[i]);
    auto* wc = w->add_component<WheelCollider>();
    wc->radius = 0.35f;
    // Only this wheel is kept, so it is the one that gets the motor torque and the bad wheel
    // values; the other three just roll.
    if (i == 0) r.wheel = wc;
  }
  SceneObject* door = world.create_object(name + "_Door");
  // The shell's side is at x = -0.9 and the door's inner face at -1.2 + 0.05 = -1.15, which leaves
  // a 0.25 m gap between them.
  door->set_position(at + Vec3(-1.2f, 0.8f, 0.5f));
  door->add_component<BoxCollider>()->set_size({0.1f, 0.8f, 1.0f});
  door->add_component<RigidBody>()->set_mass(20);
  r.hinge = door->add_component<HingeJoint>();
  // The door is a top-level object with its own body, not a child of the car, so this joint is
  // what ties it to the car.
  r.hinge->set_connected_body(r.body);
  r.walker = world.create_object(name + "_Walker");
  r.walker->set_position(at + Vec3(4, 0, 0));
  r.cc = r.walker->add_component<CharacterController>();
  return r;
}

struct Case {
  const char* name;
  // Gives the subject the bad number `x` once.
  std::function<void(Rig&, float x)> give;
};

const Case kCases[] = {
    {"set_velocity",
     [](Rig& r, float x) {
       r.body->set_velocity({0, x, 0});
     }},
    {"set_angular_velocity",
     [](Rig& r, float x) {
       r.body->set_angular_velocity({x, 0, 0});
     }},
    {"add_force",
     [](Rig& r, float x) {
       r.body->add_force({x, 0, 0});
     }},
    {"add_impulse",
     [](Rig& r, float x) {
       r.body->add_force({0, 0, x}, ForceMode::Impulse);
     }},
    {"add_torque",
     [](Rig& r, float x) {
       r.body->add_torque({0, x, 0});
     }},
    {"add_torque_impulse",
     [](Rig& r, float x) {
       r.body->add_torque({0, x, 0}, ForceMode::Impulse);
     }},
    {"add_force_at_position",
     [](Rig& r, float x) {
       // The force is finite and only the point is bad. The whole call has to be dropped, since an
       // upward 100 N on the subject alone would be a push the twin never got.
       r.body->add_force_at_position({0, 100, 0}, {x, 0, 0});
     }},
    {"add_explosion_force",
     [](Rig& r, float x) { r.body->add_explosion_force(x, r.root->position(), 10); }},
    {"set_mass", [](Rig& r, float x) { r.body->set_mass(x); }},
    {"set_drag", [](Rig& r, float x) { r.body->set_drag(x); }},
    {"set_sleep_thresholds", [](Rig& r, float x) { r.body->set_sleep_thresholds(x, x); }},
    {"set_center_of_mass",
     [](Rig& r, float x) {
       r.body->set_center_of_mass({0, x, 0});
     }},
    {"move_position",
     [](Rig& r, float x) {
       r.body->move_position({x, 0, 0});
     }},
    {"move_rotation", [](Rig& r, float x) { r.body->move_rotation(Quat(x, 0, 0, 0)); }},
    {"body_object_set_position",
     [](Rig& r, float x) {
       // The finite 1 and 0 must be refused along with x; taking them would move the car off its
       // twin's course.
       r.root->set_position({x, 1, 0});
     }},
    {"body_object_set_rotation", [](Rig& r, float x) { r.root->set_rotation(Quat(1, x, 0, 0)); }},
    {"wheel_motor_torque", [](Rig& r, float x) { r.wheel->motor_torque = x; }},
    {"wheel_brake_torque", [](Rig& r, float x) { r.wheel->brake_torque = x; }},
    {"wheel_steer_angle", [](Rig& r, float x) { r.wheel->steer_angle = x; }},
    {"wheel_radius", [](Rig& r, float x) { r.wheel->radius = x; }},
    {"wheel_rolling_resistance", [](Rig& r, float x) { r.wheel->rolling_resistance = x; }},
    {"wheel_sideways_friction",
     [](Rig& r, float x) {
       // Starting from the wheel's current curve leaves one bad field among good ones, so the
       // refusal can only be due to that field.
       WheelFrictionCurve c = r.wheel->sideways_friction();
       c.stiffness = x;
       r.wheel->set_sideways_friction(c);
     }},
    {"wheel_forward_friction",
     [](Rig& r, float x) {
       WheelFrictionCurve c = r.wheel->forward_friction();
       c.extremum_value = x;
       r.wheel->set_forward_friction(c);
     }},
    {"box_size",
     [](Rig& r, float x) {
       r.shell->set_size({x, 0.8f, 4.2f});
     }},
    {"box_center",
     [](Rig& r, float x) {
       r.shell->set_center({0, x, 0});
     }},
    {"hinge_axis",
     [](Rig& r, float x) {
       r.hinge->set_axis({0, x, 0});
     }},
    {"hinge_anchor",
     [](Rig& r, float x) {
       r.hinge->set_anchor({x, 0, 0});
     }},
    {"hinge_limits",
     [](Rig& r, float x) {
       r.hinge->set_limits({0, x});
     }},
    {"controller_move",
     [](Rig& r, float x) {
       r.cc->move({x, 0, 0});
     }},
    {"controller_height", [](Rig& r, float x) { r.cc->set_height(x); }},
    {"controller_center",
     [](Rig& r, float x) {
       r.cc->set_center({0, x, 0});
     }},
};

struct Param {
  const Case* c;
  float bad;
  // Spelled in letters because it ends up in the test's name, where signs and punctuation are not
  // allowed.
  const char* bad_name;
};

std::vector<Param> all_params() {
  std::vector<Param> out;
  // 31 cases times 3 bad values gives 93 tests. The stored pointers stay valid because the table
  // is static.
  for (const Case& c : kCases)
    for (auto [bad, name] : {std::pair{kNaN, "NaN"}, {kInf, "PlusInf"}, {-kInf, "MinusInf"}})
      out.push_back({&c, bad, name});
  return out;
}

class NonFiniteInput : public PhysicsFixture, public ::testing::WithParamInterface<Param> {};

// `offset` is added to b to bring it onto a: a twin at x = -10 with an offset of 20 is compared at
// x = 10. Only a is tested for being finite, as a NaN or infinite b would fail the nearness checks
// anyway.
void expect_same_motion(const SceneObject& a, const SceneObject& b, Vec3 offset) {
  const Vec3 pa = a.position(), pb = b.position() + offset;
  EXPECT_TRUE(is_finite(pa)) << a.name();
  EXPECT_NEAR(pa.x, pb.x, 1e-3f) << a.name();
  EXPECT_NEAR(pa.y, pb.y, 1e-3f) << a.name();
  EXPECT_NEAR(pa.z, pb.z, 1e-3f) << a.name();
  EXPECT_LT(angle_between(a.rotation(), b.rotation()), 0.05f) << a.name();
}

TEST_P(NonFiniteInput, IsRefusedTheLastGoodStateKeptAndLoggedOncePerObject) {
  const Param& p = GetParam();
  ground(0, 400);
  const Vec3 offset(-20, 0, 0);  // the twin stands 20 m west of the subject
  Rig subject = build_rig(world, "Subject", {10, 0.6f, 0});
  Rig twin = build_rig(world, "Twin", Vec3(10, 0.6f, 0) + offset);
  // Both drive off gently so that wheels, bodies and joints are all at work.
  for (Rig* r : {&subject, &twin}) r->wheel->motor_torque = 200;
  simulate(0.5f);

  // Capturing starts after the warm-up, so the count below covers the bad input alone.
  LogCapture log;
  p.c->give(subject, p.bad);
  p.c->give(subject, p.bad);  // a second refusal logs nothing more
  simulate(1.0f);

  EXPECT_TRUE(is_finite(subject.body->velocity()));
  EXPECT_TRUE(is_finite(subject.body->angular_velocity()));
  expect_same_motion(*subject.root, *twin.root, -offset);
  // The door has no parent, so its root is the door itself; checking the car would not show a door
  // that had come off its course.
  expect_same_motion(*subject.hinge->object().root(), *twin.hinge->object().root(), -offset);
  expect_same_motion(*subject.walker, *twin.walker, -offset);
  EXPECT_EQ(subject.wheel->motor_torque, 200) << "the wheel's last good torque is back";
  EXPECT_EQ(log.count("refused a non-finite value"), 1);
  EXPECT_GE(world.metrics().get("engine.refused_inputs"), 1);
}

INSTANTIATE_TEST_SUITE_P(Setters, NonFiniteInput, ::testing::ValuesIn(all_params()),
                         [](const auto& info) {
                           // Gives names such as set_velocity_NaN; they have to be unique within
                           // the suite.
                           return std::string(info.param.c->name) + "_" + info.param.bad_name;
                         });

TEST_F(PhysicsFixture, ANonFiniteGravityIsRefused) {
  LogCapture log;
  physics->set_gravity({0, kNaN, 0});
  // One bad component refuses the whole vector. This is the second refusal, yet the log count
  // expected below is still one.
  physics->set_gravity({kInf, -9.81f, 0});
  EXPECT_EQ(physics->gravity(), Vec3(0, -9.81f, 0));
  EXPECT_EQ(log.count("refused a non-finite value"), 1);
}

TEST_F(PhysicsFixture, AMassOfZeroOrLessANegativeDragOrSleepThresholdAreRefusedToo) {
  SceneObject* b = box("Crate", {0, 5, 0}, {1, 1, 1}, 50);
  auto* body = b->get_component<RigidBody>();
  for (float kg : {0.0f, -1.0f}) body->set_mass(kg);
  body->set_drag(-0.5f);
  // The 1 is valid by itself but is dropped with the negative speed, which is why the spin
  // threshold is expected to stay at 0.1.
  body->set_sleep_thresholds(-0.1f, 1);
  EXPECT_EQ(body->mass(), 50);
  EXPECT_EQ(body->drag(), 0);
  EXPECT_FLOAT_EQ(body->sleep_speed(), 0.1f);
  EXPECT_FLOAT_EQ(body->sleep_spin(), 0.1f);
  body->set_mass(1e-3f);  // light is fine
  EXPECT_FLOAT_EQ(body->mass(), 1e-3f);
}

TEST_F(PhysicsFixture, AWheelRadiusOfZeroOrLessANegativeDragOrFrictionValueAreRefusedToo) {
  engine::LogCapture log;
  Rig r = build_rig(world, "Car", {0, 1, 0});
  // One step with valid values comes first, so the wheel has a good state to return to.
  step();
  WheelFrictionCurve side = r.wheel->sideways_friction(), forward = r.wheel->forward_friction();
  for (float bad : {0.0f, -0.2f}) {
    r.wheel->radius = bad;
    // Zero is out of range for the radius but not for the other three values, so 0.1 is taken off
    // to make them negative in both passes: -0.1, then -0.3.
    r.wheel->rolling_resistance = bad - 0.1f;
    WheelFrictionCurve c = side;
    c.stiffness = bad - 0.1f;
    r.wheel->set_sideways_friction(c);
    c = forward;
    c.asymptote_slip = bad - 0.1f;
    r.wheel->set_forward_friction(c);
    // Radius and rolling resistance are assigned directly, not through a setter, so the step has
    // to run before the old values can be expected back.
    step();
    EXPECT_FLOAT_EQ(r.wheel->radius, 0.35f);
    EXPECT_EQ(r.wheel->rolling_resistance, 0);
    EXPECT_EQ(r.wheel->sideways_friction().stiffness, side.stiffness);
    EXPECT_EQ(r.wheel->forward_friction().asymptote_slip, forward.asymptote_slip);
  }
  EXPECT_EQ(log.count("refused"), 1) << "one line for the wheel";
  // Four bad values in each of two passes make 8. The metric counts every refusal, while the log
  // has one line for the wheel.
  EXPECT_GE(world.metrics().get("engine.refused_inputs"), 8);
  // A smaller tyre and a slippery one are taken while the car stands on them.
  r.wheel->radius = 0.2f;
  // Good values must still be accepted after the refusals above, by direct assignment and by
  // setter alike.
  WheelFrictionCurve slippery = side;
  slippery.stiffness = 0.3f;
  r.wheel->set_sideways_friction(slippery);
  step();
  EXPECT_FLOAT_EQ(r.wheel->radius, 0.2f);
  EXPECT_FLOAT_EQ(r.wheel->sideways_friction().stiffness, 0.3f);
}

}  // namespace
}  // namespace physics_test
