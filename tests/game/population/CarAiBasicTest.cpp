// Traffic cars: the movement frame rule by distance, braking and release,
// crash thresholds, overturning, parking and waking.
#include "engine/physics/Contact.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/game/population/PopulationFixture.h"

namespace population_test {
namespace {

// Checks traffic cars through their public state: a test builds a car, calls its visibility,
// trigger or contact handlers directly with events made by hand, and ticks the world by 1/60 s
// when the car has to react. The camera is not moved in these tests, so a car's position alone
// sets its distance. Checks that follow a handler with no tick in between require the handler
// itself to have done the work.
class CarAiBasicTest : public PopulationFixture {
 protected:
  // The car stands on the z axis but drives along +x, so driving barely changes its distance: 1.5
  // m of travel at 85 m out still measures about 85.01 m.
  game::CarAiBasic* driving_car(float distance_from_camera) {
    game::CarAiBasic* c = car({0, 0, distance_from_camera});
    c->object().set_rotation(engine::look_rotation({1, 0, 0}));
    c->on_became_visible();
    return c;
  }
  // Four wheels under the car, as the car templates have them.
  std::vector<engine::WheelCollider*> wheels(game::CarAiBasic* c) {
    std::vector<engine::WheelCollider*> out;
    for (int i = 0; i < 4; ++i) {
      SceneObject* w = world.create_object("Wheel_" + std::to_string(i), &c->object());
      // Odd indices go to x = 0.8 and the first two to z = 1.3, so wheel 1 sits at (0.8, 1.3) and
      // wheel 2 at (-0.8, -1.3).
      w->set_local_position({i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.3f : -1.3f});
      out.push_back(w->add_component<engine::WheelCollider>());
    }
    return out;
  }
  static int wheels_on(const std::vector<engine::WheelCollider*>& ws) {
    int n = 0;
    for (auto* w : ws) n += w->enabled();
    return n;
  }
  // Needs a BoxCollider on `other` beforehand, since the contact takes its collider from there. No
  // physics step runs: the 8 m/s goes straight to the contact handler.
  static void hard_hit(game::CarAiBasic* c, SceneObject* other) {
    engine::Contact contact;
    contact.collider = other->get_component<engine::BoxCollider>();
    contact.object = other;
    contact.root = other;
    contact.relative_velocity = {8, 0, 0};
    c->on_contact_begin(contact);
  }
};

struct FrameCase {
  float distance;    // metres from the camera
  float rule;        // frameCountValue
  int moves_in_six;  // frames out of six that move the car
};

class FrameRule : public CarAiBasicTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameRule, FarCarsMoveOnEveryThirdFrameAndNearOnesOnEveryFrame) {
  const FrameCase k = GetParam();
  game::CarAiBasic* c = driving_car(k.distance);
  frame();  // first frame: start-up and the first distance
  frame();
  EXPECT_FLOAT_EQ(c->frameCountValue, k.rule);
  int moved = 0, touched = 0;
  // Six is a multiple of three, so a car moving on every third frame moves exactly twice wherever
  // in its cycle the count begins.
  for (int i = 0; i < 6; ++i) {
    const float x = c->object().position().x;
    const uint64_t version = c->object().transform_version();
    frame();
    // At 10 m/s one tick covers about 0.17 m, so the 1e-4 margin only keeps rounding from counting
    // as a move.
    if (c->object().position().x > x + 1e-4f) ++moved;
    // A frame without a move leaves the body where the physics has it: nothing to re-sync.
    if (c->object().transform_version() != version) ++touched;
  }
  EXPECT_EQ(moved, k.moves_in_six);
  EXPECT_EQ(touched, k.moves_in_six);
}

// The 60 m case shows that a rule above zero can still mean a move on every frame; at 1.5 only two
// frames in six move the car.
INSTANTIATE_TEST_SUITE_P(Distances, FrameRule,
                         ::testing::Values(FrameCase{30, 0, 6}, FrameCase{60, 0.5f, 6},
                                           FrameCase{85, 1.5f, 2}));

TEST_F(CarAiBasicTest, SomethingInTheFrontSensorBrakesTheCarToAStopAndItsLeavingReleasesIt) {
  game::CarAiBasic* c = driving_car(20);
  SceneObject* sensor = c->object().add_child("SensorColl");
  sensor->set_local_position({0, 0.75f, 5});
  auto* box = sensor->add_component<engine::BoxCollider>();
  // Centred 5 m ahead and 6 m long, the box spans 2 to 8 m before the car's origin, starting about
  // at the nose, which is at 2.1 m.
  box->set_size({2.5f, 1.5f, 6});
  box->set_trigger(true);
  c->FrontSensore = sensor;
  frame();
  // Read before the walker appears, as the baseline for the speed regained after release.
  const float cruise = c->Speed;
  SceneObject* walker = world.create_object("Walker");
  walker->set_tag("Pepol_AI");
  walker->add_component<engine::BoxCollider>();
  engine::TriggerEvent e;
  // The walker is never placed near the car; this event alone tells the car about it, and the same
  // event later reports it leaving.
  e.other = walker->get_component<engine::Collider>();
  e.self_collider = box;
  c->on_trigger_enter(e);
  EXPECT_TRUE(c->brakeing);
  simulate(3);
  EXPECT_TRUE(c->stopMove);
  const float x = c->object().position().x;
  simulate(0.5f);
  EXPECT_NEAR(c->object().position().x, x, 1e-3f) << "stands behind the pedestrian";
  c->on_trigger_exit(e);
  EXPECT_FALSE(c->brakeing);
  // Three seconds leave room to speed up again: at a steady 10 m/s the car would cover 30 m, and
  // only 5 m are asked for.
  simulate(3);
  EXPECT_NEAR(c->Speed, cruise, 0.5f) << "back up to its cruise speed";
  EXPECT_GT(c->object().position().x, x + 5);
}

struct CrashCase {
  const char* tag;  // the other collider's tag
  float speed;      // m/s relative speed
  bool crashes;
};

class CrashThreshold : public CarAiBasicTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashThreshold, HardContactCrashesTheCarAndSoftContactDoesNot) {
  game::CarAiBasic* c = driving_car(20);
  frame();
  SceneObject* other = world.create_object("Other");
  other->set_tag(GetParam().tag);
  engine::Contact contact;
  contact.collider = other->add_component<engine::BoxCollider>();
  contact.object = other;
  contact.root = other;
  contact.relative_velocity = {GetParam().speed, 0, 0};
  c->on_contact_begin(contact);
  EXPECT_EQ(c->Crashed, GetParam().crashes);
}

// The limit depends on the tag: 1.5 m/s is harmless from "CarAI" but a crash from "Car", while an
// untagged object does not crash the car even at 9 m/s.
INSTANTIATE_TEST_SUITE_P(Contacts, CrashThreshold,
                         ::testing::Values(CrashCase{"CarAI", 1.5f, false},
                                           CrashCase{"CarAI", 2.5f, true},
                                           CrashCase{"Car", 1.5f, true},
                                           CrashCase{"CollObj", 0.4f, false},
                                           CrashCase{"Untagged", 9, false}));

TEST_F(CarAiBasicTest, ACarTiltedFortyFiveDegreesIsOverturnedAndStopsDriving) {
  game::CarAiBasic* c = driving_car(20);
  frame();
  c->object().set_rotation(engine::quat_from_euler({0, 90, 45}));
  frame();
  EXPECT_TRUE(c->CarChap);
  EXPECT_TRUE(c->Crashed);
  // Taken after the frame that notices the tilt, so movement within that frame is not counted. The
  // 0.05 m allowance is under a third of one driven tick at 10 m/s.
  const Vec3 at = c->object().position();
  frame();
  EXPECT_NEAR(glm::length(c->object().position() - at), 0, 0.05f);
}

TEST_F(CarAiBasicTest, AnUnseenFarCarParksInASlotAndASeenCarKeepsNone) {
  game::AiControl* m = make_manager(2, 2);
  frame();
  game::CarAiBasic* c = driving_car(40);
  // Puts the limit between the two places used below: 150 m is beyond it, and 90 m is within it.
  c->MaxDis = 100;
  frame();
  c->on_became_invisible();
  c->object().set_position({0, 0, 150});
  frame();
  EXPECT_FALSE(c->object().active_self());
  EXPECT_EQ(m->CarDeactives[0].get(), &c->object());
  EXPECT_TRUE(c->Rb->is_kinematic());
  // The car is brought back inside MaxDis before it is woken, so the next frame does not measure
  // 150 m again.
  c->object().set_position({0, 0, 90});
  c->CarActive();
  c->on_became_visible();
  frame();
  EXPECT_TRUE(c->object().active_self());
  EXPECT_FALSE(m->CarDeactives[0]) << "seen again, it gives its slot back";
}

TEST_F(CarAiBasicTest, AfterTenParkingsNearThePlayerTheNextParkingDestroysTheCar) {
  make_manager(2, 2);
  frame();
  game::CarAiBasic* c = driving_car(40);
  c->MaxDis = 100;
  c->on_became_invisible();
  // The reference turns empty once the object is gone, which a plain pointer could not show.
  engine::Ref<SceneObject> ref = &c->object();
  // Each pass takes two frames, one near at 20 m and one far at 150 m that parks the car. It was
  // reported unseen once before the loop and is never reported seen again, so distance decides.
  for (int i = 0; i < 10; ++i) {
    c->object().set_position({0, 0, 20});
    c->CarActive();
    frame();  // close to the camera: counts as a visit
    c->object().set_position({0, 0, 150});
    frame();
    ASSERT_FALSE(c->object().active_self()) << "parking " << i;
  }
  EXPECT_EQ(c->CounterStepActiveCar, 10);
  // Woken at 150 m with the count already at ten, the car is destroyed where earlier passes parked
  // it.
  c->CarActive();
  frame();
  frame();
  EXPECT_FALSE(ref);
}

TEST_F(CarAiBasicTest, ADrivingCarsWheelsAreOffAndACrashOrASimulatedBodyTurnsThemOn) {
  game::CarAiBasic* c = driving_car(20);
  // The wheels must hang under the car before its first frame, after which they are expected to be
  // off.
  auto ws = wheels(c);
  frame();
  EXPECT_EQ(wheels_on(ws), 0) << "slid by code, the car needs no wheels";
  SceneObject* other = world.create_object("Other");
  other->set_tag("Car");
  other->add_component<engine::BoxCollider>();
  hard_hit(c, other);
  ASSERT_FALSE(c->Rb->is_kinematic());
  EXPECT_EQ(wheels_on(ws), 4) << "a crashed car rolls on its wheels";
  c->CarActive();
  EXPECT_TRUE(c->Rb->is_kinematic());
  EXPECT_EQ(wheels_on(ws), 0) << "woken, it is slid by code again";
  // No contact is involved this time: the car has to notice on its next frame that its body is no
  // longer kinematic.
  c->Rb->set_kinematic(false);  // someone else hands the body to the simulation
  frame();
  EXPECT_EQ(wheels_on(ws), 4);
}

TEST_F(CarAiBasicTest, ACrashedCarHoldsItsBrakesAndDoesNotRollOnDownTheStreet) {
  game::CarAiBasic* c = driving_car(20);
  auto ws = wheels(c);
  auto* info = c->object().add_component<game::CarsInfoController>();
  // Switched off, the component serves here as data: the wheel list and the brake torque expected
  // on each wheel after the hit.
  info->set_enabled(false);
  for (auto* w : ws) info->Wheels.push_back(w);
  frame();
  SceneObject* other = world.create_object("Other");
  other->set_tag("CarAI");
  other->add_component<engine::BoxCollider>();
  hard_hit(c, other);
  ASSERT_TRUE(c->Crashed);
  for (auto* w : ws) EXPECT_FLOAT_EQ(w->brake_torque, info->MaxBreakTorque) << w->object().name();
}

TEST_F(CarAiBasicTest, ACarTakenFromTheTrafficGetsItsWheelsBackAndAWreckKeepsTheOnesItLost) {
  game::CarAiBasic* taken = driving_car(20);
  auto taken_wheels = wheels(taken);
  // Both cars face +x and stand 5 m apart in z, so they drive side by side and not into each
  // other.
  game::CarAiBasic* wreck = driving_car(25);
  auto wreck_wheels = wheels(wreck);
  auto* info = wreck->object().add_component<game::CarsInfoController>();
  info->set_enabled(false);
  frame();
  ASSERT_EQ(wheels_on(taken_wheels) + wheels_on(wreck_wheels), 0);

  // Only the AI component is destroyed; the car object and its wheels stay and are read below.
  world.destroy(taken);  // the driving model takes over
  // Has to be set before the AI is destroyed, because it is what separates the wreck's outcome, 0
  // wheels on, from the taken car's 4.
  info->ThisCarExplosion = true;
  world.destroy(wreck);
  frame();
  EXPECT_EQ(wheels_on(taken_wheels), 4);
  EXPECT_EQ(wheels_on(wreck_wheels), 0);
}

}  // namespace
}  // namespace population_test
