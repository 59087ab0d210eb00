// Nobody leaves the quay by accident and nobody is stuck in the canal: cars
// at speed stop at its parapets and barriers, a player walking into the
// parapet stays on the quay, and a player below the water's surface is put
// back on land at the nearest exit.
#include "content/city/CityLayout.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "tests/scenarios/BoardingRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

class QuayScenario : public BoardingRun {
 protected:
  void SetUp() override { start_in_city(); }
  bool over_the_canal(Vec3 p) const { return layout.over_water(p); }
  const content::CityLayout layout = content::generate_city_layout(content::kCitySeed);
};

struct QuayRun {
  const char* name;
  Vec3 from;
  float heading;  // degrees, 0 north (+z), 90 east
};

class CarsAtTheQuay : public QuayScenario, public ::testing::WithParamInterface<QuayRun> {};

TEST_P(CarsAtTheQuay, ACarAtSpeedStopsAtTheCanalsEdge) {
  const QuayRun& run = GetParam();
  SceneObject* car = world.find_by_name("Parked_5");
  ASSERT_NE(car, nullptr);
  car->set_position_and_rotation(run.from + Vec3(0, 0.5f, 0),
                                 engine::quat_from_euler({0, run.heading, 0}));
  auto* body = car->get_component<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  body->set_velocity(car->forward() * 30.0f);
  float lowest = car->position().y;
  for (int f = 0; f < 4 * 60; ++f) {
    world.tick(options.frame_seconds);
    lowest = std::min(lowest, car->position().y);
  }
  EXPECT_GT(lowest, -1) << "the car went over the edge";
  EXPECT_FALSE(over_the_canal(car->position()) && car->position().y < 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, CarsAtTheQuay,
                         ::testing::Values(QuayRun{"StraightOffTheNorthBank", {150, 0, 10}, 180},
                                           QuayRun{"IntoABarrier", {60, 0, 10}, 180},
                                           QuayRun{"AtAnAngleAlongTheQuay", {80, 0, -8}, 140},
                                           QuayRun{"IntoTheCanalsWestEnd", {10, 0, -30}, 90},
                                           QuayRun{"OffTheSideOfTheBridge", {360, 0, -25}, 270},
                                           QuayRun{"NorthOffTheSouthBank", {200, 0, -70}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuayScenario, ThePlayerWalkingIntoTheParapetStaysOnTheQuay) {
  player_obj->set_position_and_rotation({150, 0.1f, -12}, engine::quat_from_euler({0, 180, 0}));
  simulate(1.5f);
  script("+1 joystick MoveJoy 0 1\n+301 joystick MoveJoy 0 0");
  simulate(5.1f);
  EXPECT_GT(player_obj->position().z, layout.canal.z1) << "he stepped off the quay";
  EXPECT_GT(player_obj->position().y, -0.5f);
  EXPECT_LT(player_obj->position().z, -14) << "he walked all the way to the parapet";
}

struct Sunk {
  const char* name;
  bool in_car;
  Vec3 at;           // on the canal bed
  const char* exit;  // the nearest exit
};

class SunkPlayer : public QuayScenario, public ::testing::WithParamInterface<Sunk> {};

TEST_P(SunkPlayer, IsPutBackOnLandAtTheNearestExit) {
  const Sunk& sunk = GetParam();
  SceneObject* carrier = player_obj;
  if (sunk.in_car) {
    carrier = world.find_by_name("Parked_5");
    ASSERT_NE(carrier, nullptr);
    ASSERT_TRUE(board(*carrier));
  }
  engine::LogCapture log;
  carrier->set_position(sunk.at);
  simulate(1);
  EXPECT_LT(player_obj->position().y, -10) << "down in the canal";
  // The bed is drawn, and seen from down there.
  auto* bed = world.find_by_name("Ground_CanalBedVisual");
  ASSERT_NE(bed, nullptr);
  auto* bed_look = bed->get_component<engine::MeshRenderer>();
  ASSERT_NE(bed_look, nullptr);
  EXPECT_TRUE(bed_look->is_visible());
  ASSERT_TRUE(run_until(4, [&] { return player_obj->position().y > -1; })) << "still in the canal";
  simulate(1);
  const SceneObject* exit = world.find_by_name(sunk.exit);
  ASSERT_NE(exit, nullptr);
  Vec3 off = player_obj->position() - exit->position();
  off.y = 0;
  EXPECT_LT(glm::length(off), sunk.in_car ? 5.0f : 1.0f) << "at " << sunk.exit;
  EXPECT_NEAR(player_obj->position().y, 0, 1.5f) << "on the quay";
  EXPECT_EQ(player->drivering, sunk.in_car);
  EXPECT_EQ(log.count("water: the player is put back on land"), 1);
}

INSTANTIATE_TEST_SUITE_P(Places, SunkPlayer,
                         ::testing::Values(Sunk{"OnFoot", false, {200, -17.5f, -30}, "WaterExit_2"},
                                           Sunk{"InHisCar", true, {320, -17, -35}, "WaterExit_3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
