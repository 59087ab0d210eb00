// The driving model on a fixture car: steering limits by speed, torques by
// pedal and drive layout, reverse, the top-speed release, the hand brake's
// loose second, the field of view and the hand-back on exit.
#include "game/vehicles/CarController.h"

#include "engine/render/Camera.h"
#include "tests/game/vehicles/CarFixture.h"

namespace game_test {
namespace {

using game::Differential;

// Every test starts with the player already at the wheel of a settled, standing car, since SetUp
// goes through take_wheel. A test that needs another car must call ExitCar first, because the
// fixture has a single driving model.
class CarControllerTest : public CarFixture {
 protected:
  FixtureCar car;
  void SetUp() override {
    car = make_car({0, 0.2f, 0});
    take_wheel(car);
  }
  float motor(int i) const { return car.wheel[i]->motor_torque; }
  float brake(int i) const { return car.wheel[i]->brake_torque; }
};

TEST_F(CarControllerTest, TakingTheWheelHandsTheCarToTheModelAndSwapsThePanels) {
  EXPECT_TRUE(model->enabled());
  EXPECT_EQ(model->DriverCar.get(), car.root);
  EXPECT_EQ(model->Rb.get(), car.body);
  EXPECT_EQ(model->Wheels.size(), 4u);
  EXPECT_TRUE(car.info->InCar);
  EXPECT_TRUE(driving_panel->active_self());
  EXPECT_FALSE(foot_panel->active_self());
  EXPECT_EQ(car.root->tag(), "Car");
}

struct SteerCase {
  float kmh;
  float limit;  // degrees for a car whose own limit is 20
};

class SteeringLimit : public CarControllerTest, public ::testing::WithParamInterface<SteerCase> {};

// The lock is wound on while the car stands, then the speed is set and one frame is run, so the
// limit is judged before the speed can drift far. The wheel angle is the steering input times the
// limit: at 83 km/h full left lock gives about -1 * 13 = -13 degrees, and the last check wants it
// below -12.87.
TEST_P(SteeringLimit, NarrowsAbove80AndAgainFrom110KmH) {
  const SteerCase c = GetParam();
  model->LeftBtnDown();
  simulate(0.6f);  // full lock
  roll_at(car, c.kmh);
  frame();
  EXPECT_FLOAT_EQ(model->SidWay, c.limit);
  EXPECT_NEAR(car.wheel[0]->steer_angle, model->a * c.limit, 1e-4f);
  EXPECT_NEAR(car.wheel[1]->steer_angle, car.wheel[0]->steer_angle, 1e-4f);
  EXPECT_LT(car.wheel[0]->steer_angle, -c.limit * 0.99f);  // left is negative
}

// The speeds sit in pairs a few km/h either side of each step, 78 and 83 around 80, 107 and 113
// around 110, because the speed the model sees after a frame is only near the one set.
INSTANTIATE_TEST_SUITE_P(BySpeed, SteeringLimit,
                         ::testing::Values(SteerCase{30, 20}, SteerCase{78, 20}, SteerCase{83, 13},
                                           SteerCase{107, 13}, SteerCase{113, 12},
                                           SteerCase{160, 12}));

// The limit rises from 20 to 20 + 15 = 35, and the lower limit is 35 - 7 = 28, the same 7 degrees
// that take a normal car from 20 to 13. The last check makes sure the extra 15 is gone after the
// exit, so it cannot carry over into the next car.
TEST_F(CarControllerTest, ABigCarSteersFifteenDegreesFurtherAndGetsItsOwnLimitBackOnExit) {
  model->ExitCar();
  FixtureCar bus = make_car({20, 0.2f, 0}, 0, "Bus");
  bus.info->CarVBig = true;
  take_wheel(bus);
  EXPECT_FLOAT_EQ(model->maxSidWay, 35);
  EXPECT_FLOAT_EQ(model->minSidWay, 28);
  model->ExitCar();
  EXPECT_FLOAT_EQ(model->SidWay, 20);
}

TEST_F(CarControllerTest, ReleasingTheSteerButtonsReturnsTheWheelsToCentre) {
  model->RightBtnDown();
  simulate(0.3f);
  EXPECT_GT(model->a, 0.5f);
  model->RightBtnUp();
  simulate(1.0f);
  EXPECT_NEAR(model->a, 0, 0.01f);
  // An input within 0.01 of centre times the limit of 20 degrees leaves at most 0.2 degrees on the
  // wheel.
  EXPECT_NEAR(car.wheel[0]->steer_angle, 0, 0.2f);
}

TEST_F(CarControllerTest, CoastingDragsEveryWheelAndBrakingLeansOnTheRear) {
  // Coasting: no drive, brake torque a ninth of the base at the front and an eighth at the rear.
  roll_at(car, 40);
  frame();
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(motor(i), 0) << i;
  EXPECT_FLOAT_EQ(brake(0), 6000.0f / 9);
  EXPECT_FLOAT_EQ(brake(1), 6000.0f / 9);
  EXPECT_FLOAT_EQ(brake(2), 6000.0f / 8);
  EXPECT_FLOAT_EQ(brake(3), 6000.0f / 8);
  // Braking while rolling forward.
  model->BrakeDown();
  // The speed is set again because the brake pedal means something else on a standing car: there
  // it engages reverse, as HoldingTheBrakeEngagesReverseOnlyOnceTheCarStands shows.
  roll_at(car, 40);
  frame();
  EXPECT_FLOAT_EQ(brake(0), 4000);
  EXPECT_FLOAT_EQ(brake(1), 4000);
  EXPECT_FLOAT_EQ(brake(2), 10000);
  EXPECT_FLOAT_EQ(brake(3), 10000);
  EXPECT_FALSE(model->Reversingbol);
}

struct LayoutCase {
  Differential layout;
  // In the order of FixtureCar::wheel: front left, front right, rear left, rear right.
  bool driven[4];
};

class DriveLayout : public CarControllerTest, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  // This replaces the base SetUp and does not call it, since that would seat the player in a car
  // with the default layout. The layout goes into the car's record before the model takes the car
  // over.
  void SetUp() override {
    car = make_car({0, 0.2f, 0});
    car.info->SetDifferential = GetParam().layout;
    take_wheel(car);
  }
};

TEST_P(DriveLayout, TheGasDrivesOnlyTheLayoutsWheelsWithTheBrakesOff) {
  model->Go();
  simulate(0.2f);
  for (int i = 0; i < 4; ++i) {
    // The 2000 is the MaxTorque given by make_car. Each driven wheel gets all of it; it is not
    // shared out, so a four-wheel drive car has twice the total torque of the other two layouts.
    EXPECT_FLOAT_EQ(motor(i), GetParam().driven[i] ? 2000 : 0) << "wheel " << i;
    EXPECT_FLOAT_EQ(brake(i), 0) << "wheel " << i;
  }
  simulate(2.0f);
  EXPECT_GT(car.forward_kmh(), 15);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DriveLayout,
    ::testing::Values(LayoutCase{Differential::D_Back, {false, false, true, true}},
                      LayoutCase{Differential::D_Forward, {true, true, false, false}},
                      LayoutCase{Differential::D_4x4, {true, true, true, true}}));

// One pedal serves as brake and reverse, and the shown speed decides which. While it is above 0
// the rear brakes hold 10000; once it reads 0 the rear wheels get the full torque with its sign
// turned, -2000.
TEST_F(CarControllerTest, HoldingTheBrakeEngagesReverseOnlyOnceTheCarStands) {
  model->Go();
  simulate(3);
  model->Stop();
  model->BrakeDown();
  frame();
  // The checks below mean something only if the car is still rolling after three seconds of gas,
  // so the test ends here if it is not.
  ASSERT_GT(model->ShowSpeed, 0);
  EXPECT_FALSE(model->Reversingbol);
  EXPECT_FLOAT_EQ(brake(2), 10000);
  run_until(10, [&] { return model->ShowSpeed == 0; });
  frame();
  EXPECT_TRUE(model->Reversingbol);
  EXPECT_FLOAT_EQ(motor(2), -2000);
  EXPECT_FLOAT_EQ(motor(3), -2000);
  EXPECT_FLOAT_EQ(brake(2), 0);  // reverse runs after the brakes: no brake torque
  simulate(2);
  EXPECT_LT(car.forward_kmh(), -5);  // backing up
}

// Reverse is engaged, as the flag shows, but the held hand brake keeps its torque at 0. The speed
// may dip to just above -1 km/h, which leaves room for the car shifting on its springs.
TEST_F(CarControllerTest, TheHandBrakeKeepsReverseFromDriving) {
  model->BrakeDown();
  model->HandBrakDowne();
  simulate(0.5f);
  EXPECT_TRUE(model->Reversingbol);
  EXPECT_FLOAT_EQ(motor(2), 0);
  EXPECT_GT(car.forward_kmh(), -1);
}

// The mirror of the reverse test: gas against a backward roll first acts as a brake. RevBrake
// stays set until that braking is over, and only then may the gas push the car forward.
TEST_F(CarControllerTest, GasWhileRollingBackBrakesToAStopBeforeDrivingForward) {
  model->BrakeDown();
  simulate(2.5f);
  ASSERT_LT(car.forward_kmh(), -5);
  model->BrakeUp();
  model->Go();
  frame();
  frame();
  EXPECT_TRUE(model->backBrak);
  EXPECT_FLOAT_EQ(brake(2), 10000);
  // The torque may still be negative or already 0 here, but it must not push forward while the car
  // rolls back.
  EXPECT_LE(motor(2), 0);
  run_until(5, [&] { return !model->RevBrake; });
  EXPECT_FALSE(model->backBrak);
  simulate(2);
  EXPECT_GT(car.forward_kmh(), 5);
}

TEST_F(CarControllerTest, AtTopSpeedTheDriveLetsGoAndPicksUpAgainByItselfUntilBraked) {
  model->ExitCar();
  FixtureCar slow = make_car({30, 0.2f, 0}, 0, "Slow");
  slow.info->TopSpeed = 40;
  take_wheel(slow);
  model->Go();
  run_until(15, [&] { return model->IsTopSpeed; });
  // run_until returns after its time limit without failing, so the condition it waited for has to
  // be checked again.
  ASSERT_TRUE(model->IsTopSpeed);
  EXPECT_FALSE(model->Going);
  model->Stop();  // gas released: the car still resumes once below top speed
  run_until(5, [&] { return model->Going; });
  EXPECT_TRUE(model->Going);
  EXPECT_FALSE(model->IsTopSpeed);
  simulate(3);
  // With a top speed of 40 the drive lets go and picks up in turn, so the speed swings about the
  // limit. The band from 34 to 42 allows for both ends of that swing.
  EXPECT_LE(model->ShowSpeed, 42);
  EXPECT_GE(model->ShowSpeed, 34);
  // The brake stops the automatic pick-up.
  model->Going = false;
  model->BrakeDown();
  // The car passes below its top speed on the way to a stop, which is where Going came back by
  // itself above. That it is still false at the end shows the brake cancelled the pick-up.
  run_until(10, [&] { return model->ShowSpeed == 0; });
  EXPECT_FALSE(model->Going);
}

TEST_F(CarControllerTest, AHandBrakePullLoosensTheRearForOneSecondOnly) {
  const float grip = car.wheel[2]->sideways_friction().stiffness;
  model->Go();
  // The car needs some speed first: at walking pace the hand brake sets the rear grip to 0 instead
  // of 0.2.
  simulate(4);
  model->HandBrakDowne();
  frame();
  EXPECT_FLOAT_EQ(car.wheel[2]->sideways_friction().stiffness, 0.2f);
  EXPECT_FLOAT_EQ(car.wheel[3]->sideways_friction().stiffness, 0.2f);
  // The rear wheel's grip serves as the reference for the front one too, because make_car builds
  // all four wheels alike.
  EXPECT_FLOAT_EQ(car.wheel[0]->sideways_friction().stiffness, grip);
  simulate(0.8f);
  EXPECT_FLOAT_EQ(car.wheel[2]->sideways_friction().stiffness, 0.2f);
  simulate(0.3f);  // past the second, still held
  EXPECT_FLOAT_EQ(car.wheel[2]->sideways_friction().stiffness, grip);
  // Letting go arms the hand brake again, so the next pull gets a fresh second. A frame runs
  // between release and pull so the model sees the lever up.
  model->HandBrakUp();
  frame();
  model->HandBrakDowne();
  frame();
  ASSERT_GE(model->ShowSpeed, 3);
  EXPECT_FLOAT_EQ(car.wheel[2]->sideways_friction().stiffness, 0.2f);
  model->HandBrakUp();
  // This release comes well inside the second, so the grip returns on release as well as when the
  // time runs out.
  frame();
  EXPECT_FLOAT_EQ(car.wheel[2]->sideways_friction().stiffness, grip);
}

TEST_F(CarControllerTest, AtWalkingPaceTheHandBrakeTakesAllRearGrip) {
  model->HandBrakDowne();
  frame();
  EXPECT_FLOAT_EQ(car.wheel[2]->sideways_friction().stiffness, 0);
  EXPECT_FLOAT_EQ(car.wheel[2]->forward_friction().stiffness, 0);
}

// The tyre is burst by hand: its radius goes from 0.35 to 0.25 and its sideways grip to 0.3. The
// model writes wheel grip itself, as the hand brake tests show, so half a second of frames checks
// that it does not write over the damage.
TEST_F(CarControllerTest, ABurstTyreKeepsTheGripItsDamageGaveIt) {
  engine::WheelFrictionCurve pop = car.wheel[1]->sideways_friction();
  pop.stiffness = 0.3f;
  car.wheel[1]->radius = 0.25f;
  car.wheel[1]->set_sideways_friction(pop);
  simulate(0.5f);
  EXPECT_FLOAT_EQ(car.wheel[1]->sideways_friction().stiffness, 0.3f);
}

TEST_F(CarControllerTest, DampingGrowsWithSpeedAbove50KmH) {
  const float base = model->FristWheelsDamper[0];
  roll_at(car, 30);
  frame();
  EXPECT_FLOAT_EQ(car.wheel[0]->suspension_spring.damper, base);
  roll_at(car, 100);
  frame();
  // The damper grows in proportion to the shown speed over 50: at 100 km/h it is twice the base.
  // ShowSpeed is used rather than 100 because the car may have lost a little speed in the frame.
  EXPECT_NEAR(car.wheel[0]->suspension_spring.damper, base * model->ShowSpeed / 50.0f, 1);
}

TEST_F(CarControllerTest, TheFieldOfViewWidensWithSpeedAndReturnsTo45OnExit) {
  auto* cam = camera->get_component<engine::Camera>();
  model->Go();
  simulate(5);
  // This comes to 45 plus a hundredth of the speed, for example 45.6 at 60 km/h. The next check
  // needs more than 45.3, since a car that never moved would also satisfy the formula.
  EXPECT_NEAR(cam->field_of_view, 45 + 0.5f * model->ShowSpeed * 0.02f, 0.05f);
  EXPECT_GT(cam->field_of_view, 45.3f);
  model->ExitCar();
  EXPECT_FLOAT_EQ(cam->field_of_view, 45);
}

TEST_F(CarControllerTest, TheEnginePitchClimbsThroughEachGearBand) {
  model->Go();
  run_until(10, [&] { return model->ShowSpeed >= 30; });
  // Between 20 and 45 km/h the band is the second one.
  EXPECT_EQ(model->iSound, 1);
  // The band runs from 20 to 45, the first two entries of GeareRatio, so it is 25 wide and the
  // pitch goes from 1 to 2 across it. At 30 km/h it is (30 - 20) / 25 + 1 = 1.4.
  EXPECT_NEAR(model->enginePich, (model->tst - 20) / 25 + 1, 1e-4f);
  EXPECT_GE(model->enginePich, 1);
  EXPECT_LE(model->enginePich, 2);
}

TEST_F(CarControllerTest, ExitingHandsTheCarBackParkedWithItsBrakesOn) {
  model->Go();
  simulate(1);
  model->Exit();
  EXPECT_FALSE(model->enabled());
  EXPECT_FALSE(car.info->InCar);
  // The parked brakes are heavier at the front, the reverse of the pedal, which gives 4000 at the
  // front and 10000 at the rear.
  EXPECT_FLOAT_EQ(brake(0), 8000);
  EXPECT_FLOAT_EQ(brake(2), 6000);
  EXPECT_FLOAT_EQ(motor(2), 0);
  EXPECT_FALSE(model->Braking);
  // The exit button does nothing once the model is off.
  model->Exit();
  EXPECT_FALSE(model->enabled());
}

TEST_F(CarControllerTest, AnArrestStopsTheCarAndHidesBothPanels) {
  model->Go();
  simulate(1);
  // No time passes between this call and the checks, so the car must be stopped by the call itself
  // and not by its brakes.
  model->Dastgir();
  EXPECT_FALSE(model->enabled());
  EXPECT_LT(glm::length(car.body->velocity()), 1e-3f);
  EXPECT_FALSE(driving_panel->active_self());
  EXPECT_FALSE(foot_panel->active_self());
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(motor(i), 0);
}

TEST_F(CarControllerTest, AParkedCarNeitherJittersNorCreeps) {
  model->Exit();
  simulate(1);
  const Vec3 parked = car.root->position();
  simulate(3);
  EXPECT_LT(glm::length(car.root->position() - parked), 0.01f);
  EXPECT_LT(car.kmh(), 0.05f);
}

TEST_F(CarControllerTest, AnAirborneCarIsPushedDownAndTheCounterSaysSo) {
  car.body->set_velocity({0, 0, 0});
  car.root->set_position({0, 6, 0});
  // A free fall from 6 m takes about 1.1 s, so after 0.3 s the car is still well clear of the
  // ground. The second wait covers the landing, which must clear the flag.
  run_until(0.3f, [&] { return model->carNotGrounded; });
  EXPECT_TRUE(model->carNotGrounded);
  run_until(3, [&] { return !model->carNotGrounded; });
  EXPECT_FALSE(model->carNotGrounded);
}

}  // namespace
}  // namespace game_test
