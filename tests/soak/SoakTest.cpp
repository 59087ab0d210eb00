// Three minutes of game time in the real city at the custom crowd's top, headless,
// with the world watch on: standing at a busy junction, and driving loops through
// both halves of the city at town speed. The watch must find nothing.
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/RouteDriver.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/PlayRun.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kSoakSeconds = 180;  // game time of each run

class Soak : public scenario::PlayRun {
 protected:
  // The open city with no objective, as the demo plays it, with 16 cars and 16 pedestrians.
  void start_free_roam() {
    start({{"SaveContineu", 8}, {"NewGameAgain", 0}, {"LoadIndex", 0}, {"MaxAI", 16}});
    ASSERT_NE(player, nullptr);
    simulate(4);
  }

  // What the watch found, as the report gives it, for the log of the test.
  void expect_nothing_broken(const char* run) {
    std::printf("soak (%s): %s\n", run, watch->summary().c_str());
    for (const auto& rule : watch->rules())
      EXPECT_EQ(rule->violations(), 0)
          << rule->name() << ", first at frame " << rule->first()->frame << " by "
          << rule->first()->object << ": " << rule->first()->text;
  }

  SceneObject* parked_car_near(Vec3 at) {
    SceneObject* best = nullptr;
    for (auto* info : world.find_components<game::CarsInfoController>()) {
      SceneObject* o = &info->object();
      if (!best || engine::distance(o->position(), at) < engine::distance(best->position(), at))
        best = o;
    }
    return best;
  }
};

TEST_F(Soak, ThreeMinutesStandingAtABusyJunctionBreakNoRuleOfTheWatch) {
  start_free_roam();
  // The corner of the four-way junction of the west districts' avenue, on the sidewalk.
  const Vec3 corner(112, player_obj->position().y, 232);
  player_obj->set_position(corner);
  simulate(kSoakSeconds);
  EXPECT_LT(engine::distance(player_obj->position(), corner), 3.0f) << "he stood there";
  expect_nothing_broken("standing at a junction");
}

TEST_F(Soak, ThreeMinutesDrivingLoopsThroughBothHalvesOfTheCityBreakNoRuleOfTheWatch) {
  start_free_roam();
  SceneObject* parked = parked_car_near({200, 0, 355});  // parked facing east, on its lane's side
  ASSERT_NE(parked, nullptr);
  board(*parked);
  engine::Ref<SceneObject> car = player->CarObj;  // the one he sits in
  ASSERT_TRUE(car);
  auto* body = car->get_component<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  // Round the nine central blocks by right turns, across the middle of the city twice a lap.
  app::RouteDriver driver;
  driver.set_route({{360, 0, 360}, {360, 0, 0}, {120, 0, 0}, {120, 0, 360}}, car->position(), true);
  float west = car->position().x, east = west;
  const int frames = static_cast<int>(kSoakSeconds / options.frame_seconds);
  for (int i = 0; i < frames && car; ++i) {
    driver.drive(world, *input(), *car, glm::length(body->velocity()) * 3.6f);
    world.tick(options.frame_seconds);
    if (!car) break;
    west = std::min(west, car->position().x);
    east = std::max(east, car->position().x);
  }
  ASSERT_TRUE(car) << "the car is still there";
  EXPECT_TRUE(player->drivering) << "still at the wheel";
  EXPECT_GE(driver.passed(), 3) << "round three of the loop's four corners";
  EXPECT_LT(west, 200.0f) << "through the west districts";
  EXPECT_GT(east, 280.0f) << "and the east ones";
  expect_nothing_broken("driving loops");
}

}  // namespace
