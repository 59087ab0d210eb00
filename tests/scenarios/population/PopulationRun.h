#pragma once
// A headless run of the real play scene for the city's population: every
// facility, the game and the content, stored settings in a fresh folder, a
// fixed 60 frames a second and a fixed seed. The player is driven by
// input-script lines, as a player would. The world watch runs in every one.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Setup.h"
#include "app/watch/WorldWatch.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Settings.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "tests/scenarios/RunUntil.h"
#include "tests/scenarios/ScriptLines.h"

namespace population_scenario {

class PopulationRun : public ::testing::Test {
 protected:
  PopulationRun() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    data_dir_ =
        std::filesystem::temp_directory_path() /
        ("boulevard_population_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(data_dir_);
    std::filesystem::create_directories(data_dir_);
    options.headless = true;
    options.seed = 5;
    options.data_dir = data_dir_.string();
    app::install_facilities(world, options);
    app::install_game(world);
    watch = app::install_world_watch(world);
  }
  ~PopulationRun() override {
    world.request_quit();
    std::error_code ignored;
    std::filesystem::remove_all(data_dir_, ignored);
  }

  void start(int max_ai) {
    auto* settings = world.system<engine::Settings>();
    settings->set_int("SaveContineu", 1);
    settings->set_int("MaxAI", max_ai);
    ASSERT_TRUE(world.load_scene_now("LightAndPlayerSens"));
    engine::SceneObject* ai = world.find_with_tag("AI_Control");
    ASSERT_NE(ai, nullptr);
    manager = ai->get_component<game::AiControl>();
    ASSERT_NE(manager, nullptr);
    player = world.find_with_tag("Player");
    ASSERT_NE(player, nullptr);
  }

  // Input-script lines; "+N" at the start of a line means N frames from now.
  void script(const std::string& lines) {
    auto parsed =
        scenario::script_from_lines(lines, world.time().frame_count, "population scenario");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    world.system<engine::InputSystem>()->set_script(parsed.script);
  }

  // Every live traffic car and pedestrian the manager keeps, active or parked.
  std::vector<game::CarAiBasic*> cars() const {
    std::vector<game::CarAiBasic*> out;
    for (const auto& r : manager->AllCarsInCity)
      if (r && !r->destroying())
        if (auto* c = r->get_component<game::CarAiBasic>()) out.push_back(c);
    return out;
  }
  std::vector<game::AIPepolCity*> pedestrians() const {
    std::vector<game::AIPepolCity*> out;
    for (const auto& r : manager->AllPepolInCity)
      if (r && !r->destroying())
        if (auto* p = r->get_component<game::AIPepolCity>()) out.push_back(p);
    return out;
  }
  engine::Vec3 camera_position() { return manager->camera()->position(); }

  void simulate(float seconds) { world.simulate(seconds, options.frame_seconds); }
  template <class Fn>
  bool run_until(float seconds, Fn done) {
    return scenario::run_until(world, options.frame_seconds, seconds, done);
  }

  app::Options options;
  engine::World world{5};
  game::AiControl* manager = nullptr;
  engine::SceneObject* player = nullptr;
  app::WorldWatch* watch = nullptr;

 private:
  std::filesystem::path data_dir_;
};

}  // namespace population_scenario
