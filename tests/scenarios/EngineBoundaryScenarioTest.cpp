// Bad numbers reaching the engine in the real city: a parked car, its wheels
// and the walking player given NaN and infinities stay where they were and
// go on working, and each says so once in the log.
#include <limits>

#include "engine/core/InputCheck.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "game/population/CarAiBasic.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using EngineBoundaryScenario = PlayRun;

TEST_F(EngineBoundaryScenario, ACarAndThePlayerGivenNonFiniteNumbersKeepTheirPlaceAndGoOn) {
  start_in_city();
  game::CarsInfoController* car = nullptr;  // the nearest parked car
  for (auto* info : world.find_components<game::CarsInfoController>())
    if (info->object().get_component<game::CarAiBasic>())
      continue;
    else if (!car || engine::distance(info->object().position(), player_obj->position()) <
                         engine::distance(car->object().position(), player_obj->position()))
      car = info;
  ASSERT_NE(car, nullptr);
  engine::SceneObject& car_obj = car->object();
  auto* body = car_obj.get_component<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  const engine::Vec3 parked = car_obj.position();
  const engine::Vec3 standing = player_obj->position();

  engine::LogCapture log;
  body->set_velocity({kNaN, 0, 0});
  body->add_force({0, kInf, 0}, engine::ForceMode::Impulse);
  body->set_angular_velocity({0, -kInf, 0});
  car_obj.set_position({kNaN, kNaN, kNaN});
  for (auto* wheel : car_obj.get_components_in_children<engine::WheelCollider>())
    wheel->motor_torque = kInf;
  if (auto* cc = player_obj->get_component<engine::CharacterController>()) cc->move({kNaN, 0, 0});
  player_obj->set_position({0, kInf, 0});
  simulate(2);

  EXPECT_TRUE(engine::is_finite(car_obj.position()));
  EXPECT_LT(engine::distance(car_obj.position(), parked), 0.5f) << "the car stays parked";
  EXPECT_TRUE(engine::is_finite(body->velocity()));
  EXPECT_TRUE(engine::is_finite(player_obj->position()));
  EXPECT_LT(engine::distance(player_obj->position(), standing), 0.5f);
  EXPECT_EQ(log.count("'" + car_obj.name() + "': set_position refused"), 1);
  EXPECT_EQ(log.count("RigidBody '" + car_obj.name() + "'"), 1) << "once for the body";
  EXPECT_GE(world.metrics().get("engine.refused_inputs"), 7);

  // The player still walks: the stick moves him a few metres.
  script("+1 joystick MoveJoy 0 1\n+120 joystick MoveJoy 0 0");
  simulate(2.5f);
  EXPECT_GT(engine::distance(player_obj->position(), standing), 1.0f);
}

}  // namespace
}  // namespace scenario
