// The cars parked about the city stay where they were put while the player
// stands still: no creep, no rocking on their tyres, the brakes held on.
#include <string>
#include <vector>

#include "engine/physics/WheelCollider.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

class ParkedCarsScenario : public PlayRun {
 protected:
  struct Parked {
    const game::CarsInfoController* car;
    std::string name;
    Vec3 at;
  };
  // Every car of the city that nobody drives: the record of a car tagged "Car".
  std::vector<Parked> parked_cars() {
    std::vector<Parked> out;
    for (auto* info : world.find_components<game::CarsInfoController>())
      if (info->object().compare_tag("Car") && !info->InCar)
        out.push_back({info, info->object().name(), info->object().position()});
    return out;
  }
};

TEST_F(ParkedCarsScenario, EveryParkedCarStaysWhereItWasPutForFiveMinutes) {
  start();
  simulate(0.1f);  // the city parts come in
  ASSERT_TRUE(world.is_scene_loaded("CitySens"));
  const std::vector<Parked> cars = parked_cars();
  ASSERT_GE(cars.size(), 6u) << "the city's parked cars";
  for (const Parked& p : cars)
    for (size_t i = 0; i < p.car->Wheels.size(); ++i)
      EXPECT_GT(p.car->Wheels[i]->brake_torque, 0) << p.name << " wheel " << i << ": brake held";
  float worst = 0;
  std::string worst_name;
  for (int minute = 0; minute < 5; ++minute) {
    simulate(60);
    for (const Parked& p : cars) {
      const float moved = engine::distance(p.car->object().position(), p.at);
      if (moved > worst) worst = moved, worst_name = p.name;
    }
  }
  EXPECT_LT(worst, 0.1f) << worst_name << " moved " << worst << " m";
}

}  // namespace
}  // namespace scenario
