// A traffic car blown up in the street: its seated driver goes back to the
// population's driver pool, ready for the next car, instead of going up with
// the wreck.
#include <algorithm>

#include "game/population/AIDeriverPoints.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/population/PopulationRun.h"

namespace population_scenario {
namespace {

using engine::SceneObject;

class WreckDriver : public PopulationRun {
 protected:
  static bool holds(const std::vector<engine::Ref<SceneObject>>& list, const SceneObject* o) {
    return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == o; });
  }
  // A traffic car in view with a pooled driver at the wheel.
  game::CarAiBasic* driven_car() {
    for (auto* c : cars())
      if (c->object().active_in_hierarchy() && c->Driver &&
          holds(manager->DriversActive, c->Driver.get()))
        return c;
    return nullptr;
  }
};

TEST_F(WreckDriver, AnExplodingTrafficCarHandsItsDriverBackToThePool) {
  start(7);
  simulate(4);  // the start grace and the city coming in
  game::CarAiBasic* ai = nullptr;
  ASSERT_TRUE(run_until(20, [&] { return (ai = driven_car()) != nullptr; }))
      << "a traffic car with its driver at the wheel";
  SceneObject& car = ai->object();
  engine::Ref<SceneObject> car_ref(&car);
  engine::Ref<SceneObject> driver_ref = ai->Driver;
  SceneObject* driver = driver_ref.get();
  auto* seat = ai->PointDriver ? ai->PointDriver->get_component<game::AIDeriverPoints>() : nullptr;
  ASSERT_NE(seat, nullptr);
  ASSERT_EQ(seat->Driver.get(), driver);
  ASSERT_TRUE(driver->is_child_of(&car));
  const size_t pool = manager->CarDriversDeactive.size();

  // The blast reaches the car's record, as an explosion does.
  auto* record = car.get_component<game::CarsInfoController>();
  ASSERT_NE(record, nullptr);
  record->ExplosionCar();

  ASSERT_TRUE(record->ThisCarExplosion);
  EXPECT_FALSE(driver->is_child_of(&car));
  EXPECT_EQ(driver->parent(), manager->FristPepolateDriverPos.get()) << "at the holding point";
  EXPECT_FALSE(driver->active_self());
  EXPECT_TRUE(holds(manager->CarDriversDeactive, driver)) << "back in the pool";
  EXPECT_FALSE(holds(manager->DriversActive, driver));
  EXPECT_EQ(manager->CarDriversDeactive.size(), pool + 1);
  EXPECT_FALSE(seat->Driver);
  EXPECT_FALSE(ai->Driver);

  // The wreck's seat point goes at the end of the frame; the driver does not.
  simulate(0.5f);
  ASSERT_TRUE(driver_ref && !driver->destroying()) << "the driver outlives the wreck's seat";
  EXPECT_FALSE(driver->is_child_of(&car));
  EXPECT_TRUE(holds(manager->AllCarDrivers, driver));

  // The wreck goes after its minute; the driver stays in the pool.
  simulate(61);
  EXPECT_FALSE(car_ref) << "the wreck is gone";
  ASSERT_TRUE(driver_ref && !driver->destroying());
  EXPECT_TRUE(holds(manager->AllCarDrivers, driver));
}

}  // namespace
}  // namespace population_scenario
