// Cars the player leaves behind are removed once he is far from them: three
// cars taken, driven a little and left, then a walk of 300 m up the street on
// the stick. Taking and leaving cars at two spots 300 m apart, turn about,
// keeps the city's cars within its caps.
#include <algorithm>
#include <map>
#include <string>

#include "tests/scenarios/props/LeftCarsRun.h"

namespace scenario {
namespace {

class LeftCars : public LeftCarsRun {};

TEST_F(LeftCars, ThreeLeftCarsGoOnceThePlayerHasWalked300MetresAway) {
  start_city();
  const char* models[3] = {"Car_Sedan_Parked", "Car_Hatch_Parked", "Car_Taxi_Parked"};
  for (const char* model : models) {
    game::CarsInfoController* car = park_at(kSpotA, model);
    ASSERT_NE(car, nullptr) << model;
    ASSERT_TRUE(take_drive_and_leave(*car, 2)) << model;
    EXPECT_NE(car->object().get_component<game::ObjectDestroyDist>(), nullptr)
        << model << ": left, it is removed once far away";
  }
  ASSERT_EQ(still_left().size(), 3u);
  const engine::Vec3 start = player_obj->position();
  // Walking up the street, away from them: each is there until he is 150 m off.
  std::map<const engine::SceneObject*, float> last_seen_at;  // metres from him
  script("+1 joystick MoveJoy 0 1\n+2 click BtnSpeed");      // and running
  ASSERT_TRUE(run_until(200,
                        [&] {
                          for (const auto& [car, metres] : last_seen_at)
                            if (std::none_of(left.begin(), left.end(),
                                             [&](const auto& r) { return r.get() == car; })) {
                              EXPECT_GT(metres, 148) << "a car went while he was near";
                            }
                          last_seen_at.clear();
                          for (engine::SceneObject* car : still_left())
                            last_seen_at[car] =
                                engine::distance(car->position(), player_obj->position());
                          return engine::distance(player_obj->position(), start) > 300;
                        }))
      << "walked 300 m; got " << engine::distance(player_obj->position(), start);
  script("+1 joystick MoveJoy 0 0");
  simulate(0.5f);
  EXPECT_TRUE(still_left().empty()) << still_left().size() << " of the three still there";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(LeftCars, TakingAndLeavingCarsTurnAboutAtTwoSpotsKeepsTheCityWithinItsCaps) {
  start_city();
  for (int round = 0; round < 4; ++round) {
    const engine::Vec3 spot = round % 2 ? kSpotB : kSpotA;
    game::CarsInfoController* car = park_at(spot, "Car_Sedan_Parked");
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(take_drive_and_leave(*car, 3));
    simulate(1);
    expect_within_caps("round " + std::to_string(round));
  }
  EXPECT_LE(still_left().size(), 1u) << "only the last car, near the player";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

}  // namespace
}  // namespace scenario
