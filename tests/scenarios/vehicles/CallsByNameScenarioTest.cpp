// Behaviours reach each other typed; only behaviours not built yet are called
// by name. A minute of the real city on foot and at the wheel leaves no call
// by name unresolved, and the police's pursuit target learns the car the
// player drives.
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "game/population/AiControl.h"
#include "tests/scenarios/vehicles/CarRun.h"

namespace scenario {
namespace {

using engine::SceneObject;

class CallsByNameScenario : public CarRun {
 protected:
  void SetUp() override {
    start_in_city();
    SceneObject* ai = world.find_with_tag("AI_Control");
    population = ai ? ai->get_component<game::AiControl>() : nullptr;
    ASSERT_NE(population, nullptr);
    car = parked_car_near({485, 0, 100});  // faces a long straight street
    ASSERT_NE(car, nullptr);
  }

  void take_car() { take(*car); }
  void leave_car() { leave(); }

  game::AiControl* population = nullptr;
  game::CarsInfoController* car = nullptr;
};

TEST_F(CallsByNameScenario, AMinuteOnFootAndAtTheWheelLeavesNoCallByNameUnresolved) {
  engine::LogCapture log;
  // On foot: walking, turning, the camera, weapon and money keys.
  script(
      "+1 joystick MoveJoy 0 1\n"
      "+300 joystick MoveJoy 0.6 0.8\n"
      "+400 key_down V\n+401 key_up V\n"
      "+420 key_down Tab\n+421 key_up Tab\n"
      "+440 key_down R\n+441 key_up R\n"
      "+460 key_down T\n+470 key_up T\n"
      "+900 joystick MoveJoy -0.5 0.8\n"
      "+1140 joystick MoveJoy 0 0");
  simulate(20);
  // At the wheel: gas, steering, the brake to a stop, the horn; then out and on foot again.
  take_car();
  script(
      "+1 press BtnGas\n+360 press BtnLeft\n+420 release BtnLeft\n+480 release BtnGas\n"
      "+481 press BtnBrake\n+482 press BtnHorn\n+500 release BtnHorn\n+720 release BtnBrake");
  simulate(12.5f);
  leave_car();
  script("+1 joystick MoveJoy 0 1\n+300 joystick MoveJoy 0 0");
  simulate(6);
  EXPECT_GE(world.time().time, 50.0) << "about a minute of game time";

  ASSERT_TRUE(world.metrics().has("calls_by_name_unresolved"));
  EXPECT_EQ(world.metrics().get("calls_by_name_unresolved"), 0);
  EXPECT_EQ(log.count("call by name:"), 0);
  EXPECT_GT(world.metrics().get("calls_by_name_expected"), 0)
      << "behaviours not built yet were asked for, and that is expected";
}

TEST_F(CallsByNameScenario, AWantedPlayerAtTheWheelIsChasedAsTheCarHeDrives) {
  player->Wanted = true;  // as the police dispatch would set it
  take_car();
  auto* body = car->object().get_component<engine::RigidBody>();
  EXPECT_TRUE(population->SetTargetDrivering);
  EXPECT_EQ(population->SetTargetCarRb.get(), body) << "the car's body is passed along";
  leave_car();
  EXPECT_FALSE(population->SetTargetDrivering);
  EXPECT_EQ(population->SetTargetCarRb.get(), nullptr) << "on foot again";
  EXPECT_EQ(world.metrics().get("calls_by_name_unresolved"), 0);
}

}  // namespace
}  // namespace scenario
