// Three minutes of game time in the real city at the custom crowd's top, headless,
// with the world watch on: standing at a busy junction, and driving loops through
// both halves of the city at town speed. The watch must find nothing.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/RouteDriver.h"
#include "engine/physics/RigidBody.h"
#include "game/population/AiControl.h"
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

// Memory the process holds now (resident), in megabytes.
double resident_mb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Minutes of game time the crowd soak runs: three here, as long as asked by scripts/soak.
int soak_minutes() {
  const char* m = std::getenv("BOULEVARD_SOAK_MINUTES");
  const int n = m ? std::atoi(m) : 0;
  return n > 0 ? n : 3;
}

// A crowd of a hundred for a play session: driving loops through both halves of the city,
// memory sampled every minute. Once the crowd has filled (the first tenth of the run, ten
// minutes at most) memory grows by no more than 5 %, and the live counts keep to their caps.
TEST_F(Soak, ACrowdOfAHundredKeepsItsMemoryAndItsCapsForTheWholeRun) {
  start({{"SaveContineu", 8}, {"NewGameAgain", 0}, {"LoadIndex", 0}, {"MaxAI", 100}});
  ASSERT_NE(player, nullptr);
  simulate(4);
  SceneObject* parked = parked_car_near({200, 0, 355});
  ASSERT_NE(parked, nullptr);
  board(*parked);
  engine::Ref<SceneObject> car = player->CarObj;
  ASSERT_TRUE(car);
  auto* body = car->get_component<engine::RigidBody>();
  auto* crowd = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
  ASSERT_NE(crowd, nullptr);
  app::RouteDriver driver;
  driver.set_route({{360, 0, 360}, {360, 0, 0}, {120, 0, 0}, {120, 0, 360}}, car->position(), true);
  const int minutes = soak_minutes();
  const int settle = std::clamp(minutes / 10, 1, 10);
  const int per_minute = static_cast<int>(60 / options.frame_seconds);
  std::vector<double> memory;
  size_t most_cars = 0, most_walkers = 0;
  for (int minute = 0; minute < minutes; ++minute) {
    for (int i = 0; i < per_minute; ++i) {
      if (car && player->drivering)
        driver.drive(world, *input(), *car, glm::length(body->velocity()) * 3.6f);
      world.tick(options.frame_seconds);
      most_cars = std::max(most_cars, crowd->AllCarsInCity.size());
      size_t walking = 0;
      for (const auto& p : crowd->Pepolactives) walking += p ? 1 : 0;
      most_walkers = std::max(most_walkers, walking);
    }
    memory.push_back(resident_mb());
    std::printf("soak: minute %d, %.1f MB, %zu objects\n", minute + 1, memory.back(),
                world.object_count());
  }
  const double base = memory[static_cast<size_t>(settle - 1)];
  const double end = memory.back();
  std::printf("soak: %d minutes, memory %.1f MB after minute %d, %.1f MB at the end (%+.1f %%)\n",
              minutes, base, settle, end, (end / base - 1) * 100);
  EXPECT_LE(end, base * 1.05) << "memory grew more than 5 % once the crowd had filled";
  EXPECT_LE(most_cars, static_cast<size_t>(crowd->MaxCar)) << "traffic within its cap";
  EXPECT_LE(most_walkers, static_cast<size_t>(crowd->MaxPepole)) << "walkers within theirs";
  expect_nothing_broken("a crowd of a hundred");
}

}  // namespace
