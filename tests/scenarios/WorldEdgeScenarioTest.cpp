// The world's edge holds: cars at full speed stop at the boundary wall and
// never fall off the land, and whatever still gets out of the world (below
// its floor, beyond its wall) is brought back or removed, with one line.
#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "game/population/Path.h"
#include "game/utilities/WorldBounds.h"
#include "game/vehicles/CarController.h"
#include "tests/scenarios/BoardingRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;
namespace bounds = game::world_bounds;

// Sends cars at the city's boundary and puts cars and the player outside it, then checks where
// they end up and what is logged. Fast runs go through launch() and stays_inside(), which ticks
// the world frame by frame and leaves the nearest approach in `closest`. The other cases set a
// position out of bounds, give the game a fraction of a second to react, and then compare with
// nearest_road_point() or look for the removal. `closest` starts over with each stays_inside()
// call, so it has to be read before the next one.
class WorldEdgeScenario : public BoardingRun {
 protected:
  void SetUp() override { start_in_city(); }

  SceneObject* parked_car(const char* name) {
    SceneObject* car = world.find_by_name(name);
    // A fatal gtest check needs a function returning void, so a missing car is reported here and
    // still returned as null; the tests assert on it again before using it.
    EXPECT_NE(car, nullptr) << name;
    return car;
  }
  // Sends `car` off from `from` along `heading` at `speed` m/s.
  static void launch(SceneObject& car, Vec3 from, float heading, float speed) {
    car.set_position_and_rotation(from + Vec3(0, 0.5f, 0),
                                  engine::quat_from_euler({0, heading, 0}));
    if (auto* body = car.get_component<engine::RigidBody>()) {
      // forward() follows the rotation set above, so the velocity has to come after it: heading
      // 270 pushes the car towards -x.
      body->set_velocity(car.forward() * speed);
      body->set_angular_velocity({0, 0, 0});
    }
  }
  // Runs `seconds`; false (with a message) the first frame `car` is out of the world.
  // `closest` is how near to the wall (metres, on the ground plan) it came.
  ::testing::AssertionResult stays_inside(const SceneObject& car, float seconds) {
    closest = std::numeric_limits<float>::max();
    const bounds::Box& b = bounds::kCity;
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      world.tick(options.frame_seconds);
      const Vec3 p = car.position();
      // Distances to the west, east, south and north sides; height plays no part, and a value
      // below zero means the car is past that side.
      closest = std::min({closest, p.x - b.min_x, b.max_x - p.x, p.z - b.min_z, b.max_z - p.z});
      if (!bounds::kCity.contains(p))
        return ::testing::AssertionFailure()
               << car.name() << " out of the world at (" << p.x << ", " << p.y << ", " << p.z
               << ") after " << f << " frames";
    }
    return ::testing::AssertionSuccess();
  }
  float closest = 0;
  // The ordinary lane point nearest to `p` on the ground plan.
  const SceneObject* nearest_road_point(Vec3 p) {
    const SceneObject* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    for (const game::Path* path : world.find_components<game::Path>()) {
      if (path->MiniPath || path->EmrgyPoint) continue;
      Vec3 d = path->object().position() - p;
      d.y = 0;
      // Strictly nearer wins, so of two points equally far away the first one found stays; with no
      // ordinary point the result is null.
      if (glm::length(d) < best_d) {
        best_d = glm::length(d);
        best = &path->object();
      }
    }
    return best;
  }
};

struct EdgeRun {
  const char* name;
  Vec3 from;
  float heading;  // degrees, 0 north (+z), 90 east
  float speed;    // m/s
};

class CarsAtTheEdge : public WorldEdgeScenario, public ::testing::WithParamInterface<EdgeRun> {};

TEST_P(CarsAtTheEdge, ACarSentAtTheWorldsEdgeAtSpeedStaysInsideAboveTheFloor) {
  const EdgeRun& run = GetParam();
  SceneObject* car = parked_car("Parked_1");
  ASSERT_NE(car, nullptr);
  launch(*car, run.from, run.heading, run.speed);
  EXPECT_TRUE(stays_inside(*car, 4));
  // A car that stalled halfway would stay inside too, so the run counts only if it also came
  // within 6 m of a side.
  EXPECT_LT(closest, 6) << "it reached the wall";
  EXPECT_GT(car->position().y, -1) << "on the ground, not fallen through it";
}

INSTANTIATE_TEST_SUITE_P(Runs, CarsAtTheEdge,
                         ::testing::Values(EdgeRun{"WestHeadOn", {-10, 0, 245}, 270, 60},
                                           EdgeRun{"EastAtAnAngle", {490, 0, 300}, 60, 60},
                                           EdgeRun{"NorthGlancing", {300, 0, 505}, 20, 50},
                                           EdgeRun{"SouthAcrossTheBank", {200, 0, -80}, 180, 60},
                                           EdgeRun{
                                               "IntoTheNorthWestCorner", {-20, 0, 500}, 315, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldEdgeScenario, AtTheWheelAtFullSpeedThePlayerIsStoppedByTheBoundaryWall) {
  SceneObject* car = parked_car("Parked_1");
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(board(*car));
  // The gas is pressed so that the wall has to stop a car under power, not just one rolling on its
  // launch speed.
  script("+1 press BtnGas");
  launch(*car, {-5, 0, 245}, 270, 55);
  EXPECT_TRUE(stays_inside(*car, 5));
  EXPECT_LT(closest, 6) << "it reached the wall";
  EXPECT_TRUE(stays_inside(*player_obj, 0.1f));
  EXPECT_TRUE(player->drivering);
}

struct Lost {
  const char* name;
  bool in_car;
  Vec3 at;  // where he is found
};

class PlayerOutOfTheWorld : public WorldEdgeScenario, public ::testing::WithParamInterface<Lost> {};

TEST_P(PlayerOutOfTheWorld, IsPutBackAtTheNearestRoadPointWithOneLine) {
  const Lost& lost = GetParam();
  SceneObject* carrier = player_obj;
  if (lost.in_car) {
    carrier = parked_car("Parked_1");
    ASSERT_NE(carrier, nullptr);
    ASSERT_TRUE(board(*carrier));
  }
  engine::LogCapture log;
  carrier->set_position(lost.at);
  // The fall speed makes this more than a wrong position: if it outlived the move back, the height
  // check below would show it.
  if (auto* body = carrier->get_component<engine::RigidBody>()) body->set_velocity({0, -80, 0});
  ASSERT_TRUE(run_until(0.2f, [&] { return bounds::inside(player_obj->position()); }))
      << "still out of the world";
  // Two more seconds let the carrier settle, and give a repeated log line time to turn up in the
  // count of one.
  simulate(2);
  // Measured from where he was lost, not from where he is now, or any road point he landed on
  // would pass.
  const SceneObject* point = nearest_road_point(lost.at);
  ASSERT_NE(point, nullptr);
  Vec3 off = carrier->position() - point->position();
  off.y = 0;
  EXPECT_LT(glm::length(off), lost.in_car ? 4.0f : 1.0f) << "at the nearest road point";
  EXPECT_NEAR(player_obj->position().y, 0, 1.5f) << "standing on the street";
  EXPECT_EQ(player->drivering, lost.in_car);
  EXPECT_EQ(log.count("world edge"), 1);
  EXPECT_TRUE(log.contains("put back at road point \"" + point->name() + "\""));
}

INSTANTIATE_TEST_SUITE_P(Places, PlayerOutOfTheWorld,
                         ::testing::Values(Lost{"BelowTheFloorOnFoot", false, {210, -80, 237}},
                                           Lost{"BeyondTheWallOnFoot", false, {-90, 0, 200}},
                                           Lost{"BelowTheFloorInHisCar", true, {300, -200, 120}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldEdgeScenario, ACarThatFallsOutOfTheWorldIsRemovedWithOneLine) {
  engine::LogCapture log;
  // The Ref turns false once the object is gone, which is how the removal is seen; a raw pointer
  // would be left dangling.
  engine::Ref<SceneObject> car(parked_car("Parked_2"));
  ASSERT_TRUE(car);
  launch(*car, {200, -60, 200}, 0, 0);
  simulate(0.2f);
  EXPECT_FALSE(car) << "removed";
  simulate(1);
  EXPECT_EQ(log.count("world edge"), 1);
  EXPECT_TRUE(log.contains("\"Parked_2\" left the world"));
}

}  // namespace
}  // namespace scenario
