// Nobody leaves the quay by accident and nobody is stuck in the canal: cars
// at speed stop at its parapets and barriers, a player walking into the
// parapet stays on the quay; what goes in at the slipway floats, and a player
// in the water is put back on land at the nearest exit.
#include "content/CityLayers.h"
#include "content/city/CityLayout.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiImage.h"
#include "game/environment/WaterPhys.h"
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

// How dark the full-screen fade is now: 0 clear, 1 black.
float fade_alpha(const game::GameState* gs) {
  const SceneObject* panel = gs ? gs->FadeScreenObj.get() : nullptr;
  if (!panel || !panel->active_in_hierarchy()) return 0;
  const auto* image = panel->get_component<engine::UiImage>();
  return image ? image->color.a : 0;
}

class WaterScenario : public QuayScenario {
 protected:
  const SceneObject* exit(const char* name) { return world.find_by_name(name); }
  // Runs until the player stands on land again, noting the darkest the screen got.
  bool until_on_land(float seconds, float& darkest) {
    return run_until(seconds, [&] {
      darkest = std::max(darkest, fade_alpha(game_state));
      return player_obj->position().y > -1 && !player->InWater && !player->drivering;
    });
  }
  static bool floats(const SceneObject& o) {
    return o.get_component<game::WaterPhys>() && o.position().y > -11 && o.position().y < -8.5f;
  }
};

TEST_F(WaterScenario,
       ACarDrivenOffTheSlipwaySplashesAndFloatsAndThePlayerClimbsOutAtTheNearestExit) {
  SceneObject* car = world.find_by_name("Parked_5");
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(board(*car));
  // On the quay street, facing the slipway; the crate stands in the way at the edge.
  car->set_position_and_rotation({270, 0.5f, -3}, engine::quat_from_euler({0, 180, 0}));
  simulate(1);
  // A crate left at the edge of the slipway, in the car's way.
  SceneObject* box = world.create_object("Crate");
  box->set_position({270, 0.05f, -14.8f});
  box->set_layer(content::layer::Props);
  box->add_component<engine::BoxCollider>()->set_size({0.9f, 0.9f, 0.9f});
  box->get_component<engine::BoxCollider>()->set_center({0, 0.45f, 0});
  box->add_component<engine::RigidBody>()->set_mass(25);
  engine::Ref<SceneObject> crate(box);
  engine::LogCapture log;
  script("+1 press BtnGas");
  ASSERT_TRUE(run_until(8, [&] { return car->get_component<game::WaterPhys>() != nullptr; }))
      << "the car went into the water; it is at " << car->position().y;
  script("+1 release BtnGas");
  EXPECT_NE(world.find_by_name("Water_Splash"), nullptr) << "a splash where it went in";
  EXPECT_GT(car->position().y, -10.5f) << "it went in at the surface";
  float darkest = 0;
  for (int i = 0; i < 10; ++i) {
    simulate(0.25f);
    darkest = std::max(darkest, fade_alpha(game_state));
  }
  EXPECT_TRUE(floats(*car)) << "at " << car->position().y;
  EXPECT_TRUE(player->drivering) << "still at the wheel while the screen goes dark";
  ASSERT_TRUE(until_on_land(4, darkest)) << "still in the canal";
  EXPECT_GT(darkest, 0.9f) << "the screen went black before he was put back";
  Vec3 off = player_obj->position() - exit("WaterExit_2")->position();
  off.y = 0;
  EXPECT_LT(glm::length(off), 1.0f) << "at the exit nearest the slipway";
  EXPECT_NEAR(player_obj->position().y, 0, 0.5f) << "on the quay";
  EXPECT_EQ(log.count("water: the player is put back on land"), 1);
  simulate(2.5f);
  EXPECT_LT(fade_alpha(game_state), 0.1f) << "the picture came back";
  EXPECT_TRUE(crate && floats(*crate)) << "the crate the car pushed in floats";
  simulate(5);
  EXPECT_TRUE(crate && floats(*crate)) << "and keeps floating";
  EXPECT_NEAR(player_obj->position().y, 0, 0.5f) << "he stays on land";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(WaterScenario, APlayerWhoWalksIntoTheCanalFloatsAndIsPutBackAtTheNearestExitEachTime) {
  struct Walk {
    Vec3 from;
    const char* exit;
  };
  // In at the slipway, then once more from the bank further west (carried over the parapet).
  for (const Walk& w :
       {Walk{{268, 0.1f, -10}, "WaterExit_2"}, Walk{{110, 0.1f, -17}, "WaterExit_1"}}) {
    player_obj->set_position_and_rotation(w.from, engine::quat_from_euler({0, 180, 0}));
    simulate(1.5f);  // the camera swings round behind
    script("+1 joystick MoveJoy 0 1\n+400 joystick MoveJoy 0 0");
    ASSERT_TRUE(run_until(7, [&] { return player->InWater; }))
        << "he fell in from " << w.from.x << "; he is at " << player_obj->position().x << ", "
        << player_obj->position().y << ", " << player_obj->position().z;
    simulate(2.5f);
    EXPECT_GT(player_obj->position().y, -12) << "he floats";
    EXPECT_LT(player_obj->position().y, -10.5f) << "in the water";
    float darkest = 0;
    ASSERT_TRUE(until_on_land(4, darkest)) << "still in the canal";
    EXPECT_GT(darkest, 0.9f);
    simulate(1);
    Vec3 off = player_obj->position() - exit(w.exit)->position();
    off.y = 0;
    EXPECT_LT(glm::length(off), 1.0f) << "at " << w.exit;
    EXPECT_NEAR(player_obj->position().y, 0, 0.5f) << "on the quay";
    EXPECT_EQ(player_obj->get_component<engine::RigidBody>(), nullptr) << "on his feet again";
  }
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

struct Sunk {
  const char* name;
  bool in_car;
  Vec3 at;           // on the canal bed
  const char* exit;  // the nearest exit
};

class SunkPlayer : public WaterScenario, public ::testing::WithParamInterface<Sunk> {};

// Found on the bed (put there by anything at all), he comes up and is put back like anyone
// who fell in; from a car he climbs out alone and the car is left in the water.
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
  simulate(0.5f);
  EXPECT_LT(player_obj->position().y, -10) << "down in the canal";
  // The bed is drawn, and seen from down there.
  auto* bed = world.find_by_name("Ground_CanalBedVisual");
  ASSERT_NE(bed, nullptr);
  auto* bed_look = bed->get_component<engine::MeshRenderer>();
  ASSERT_NE(bed_look, nullptr);
  EXPECT_TRUE(bed_look->is_visible());
  float darkest = 0;
  ASSERT_TRUE(until_on_land(5, darkest)) << "still in the canal";
  simulate(1);
  const SceneObject* exit = world.find_by_name(sunk.exit);
  ASSERT_NE(exit, nullptr);
  Vec3 off = player_obj->position() - exit->position();
  off.y = 0;
  EXPECT_LT(glm::length(off), 1.0f) << "at " << sunk.exit;
  EXPECT_NEAR(player_obj->position().y, 0, 1.5f) << "on the quay";
  EXPECT_FALSE(player->drivering) << "on foot";
  EXPECT_EQ(log.count("water: the player is put back on land"), 1);
}

INSTANTIATE_TEST_SUITE_P(Places, SunkPlayer,
                         ::testing::Values(Sunk{"OnFoot", false, {200, -17.5f, -30}, "WaterExit_2"},
                                           Sunk{"InHisCar", true, {320, -17, -35}, "WaterExit_3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
