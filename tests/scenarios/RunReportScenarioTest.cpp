// The run report says where the player ended, so that a scripted run can be
// judged from it: on foot at the start of the story, then at the wheel of a
// parked car he took.
#include <nlohmann/json.hpp>

#include "app/Report.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

class RunReport : public PlayRun {};

TEST_F(RunReport, SaysWhereThePlayerEndedOnFootAndInACar) {
  start_in_city();
  nlohmann::json r = app::player_report(world);
  const engine::Vec3 at = player_obj->position();
  EXPECT_EQ(r["position"], nlohmann::json({at.x, at.y, at.z}));
  EXPECT_EQ(r["in_vehicle"], "");
  EXPECT_EQ(r["health"], 100);
  EXPECT_EQ(r["story_position"], 1);
  EXPECT_EQ(r["saved_story_position"], 1);

  // The hatchback parked on the northern avenue: a copy of the template "Car_Hatch_Parked".
  engine::SceneObject* car = world.find_by_name("Parked_2");
  ASSERT_NE(car, nullptr);
  board(*car);
  game_state->CinematicsLevelsCount = 3;  // as a finished level leaves it
  r = app::player_report(world);
  EXPECT_EQ(r["in_vehicle"], "Car_Hatch_Parked");
  EXPECT_EQ(r["story_position"], 3);
  EXPECT_EQ(r["saved_story_position"], 1) << "the stored record only moves at a save point";
  EXPECT_LT(engine::distance(engine::Vec3(r["position"][0], r["position"][1], r["position"][2]),
                             car->position()),
            2.0f);
}

}  // namespace
}  // namespace scenario
