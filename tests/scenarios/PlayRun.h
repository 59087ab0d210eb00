#pragma once
// A headless run of the real play scene: every facility, the game and the
// content, stored settings in a fresh folder, a fixed 60 frames a second and
// a fixed seed. Input goes in as input-script lines, exactly as a player's.
// The world watch runs in every one (`watch`): a test may ask it what broke.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Setup.h"
#include "app/watch/WorldWatch.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/SettingsKeys.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/Player.h"
#include "tests/scenarios/Placing.h"
#include "tests/scenarios/RunUntil.h"
#include "tests/scenarios/ScriptLines.h"

namespace scenario {

class PlayRun : public ::testing::Test {
 protected:
  PlayRun() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    data_dir_ = std::filesystem::temp_directory_path() /
                ("boulevard_scenario_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(data_dir_);
    std::filesystem::create_directories(data_dir_);
    options.headless = true;
    options.seed = 11;
    options.data_dir = data_dir_.string();
    app::install_facilities(world, options);
    app::install_game(world);
    watch = app::install_world_watch(world);
  }
  ~PlayRun() override {
    world.request_quit();
    std::error_code ignored;
    std::filesystem::remove_all(data_dir_, ignored);
  }

  // Stores the settings a menu would have left, then starts the play scene.
  void start(const std::map<std::string, int>& stored = {{"SaveContineu", 1}}) {
    for (const auto& [key, value] : stored) {
      ASSERT_NE(game::find_setting_key(key), nullptr) << "\"" << key << "\" is no key of the game";
      settings()->set_int(key, value);
    }
    ASSERT_TRUE(world.load_scene_now("LightAndPlayerSens"));
    find_actors();
  }
  void find_actors() {
    engine::SceneObject* gs = world.find_with_tag("GameState");
    game_state = gs ? gs->get_component<game::GameState>() : nullptr;
    player_obj = world.find_with_tag("Player");
    player = player_obj ? player_obj->get_component<game::Player>() : nullptr;
    engine::SceneObject* rig = world.find_with_tag("Cam");
    camera = rig ? rig->get_component<game::FreeCameraPlayer>() : nullptr;
  }

  engine::Settings* settings() { return world.system<engine::Settings>(); }
  engine::InputSystem* input() { return world.system<engine::InputSystem>(); }

  // Input-script lines; "+N" at the start of a line means N frames from now.
  void script(const std::string& lines) {
    auto parsed = script_from_lines(lines, world.time().frame_count, "scenario");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    input()->set_script(parsed.script);
  }

  void simulate(float seconds) { world.simulate(seconds, options.frame_seconds); }
  template <class Fn>
  bool run_until(float seconds, Fn done) {
    return scenario::run_until(world, options.frame_seconds, seconds, done);
  }

  // Starts the play scene and waits out the start grace while the city comes in.
  void start_in_city() {
    start();
    ASSERT_NE(player, nullptr);
    simulate(4);
    ASSERT_TRUE(world.is_scene_loaded("CitySens"));
  }

  // Stands beside the car, taps it on the screen, accepts and waits until seated.
  void board(engine::SceneObject& car) {
    scenario::stand_left_of(*player_obj, car, 5);
    simulate(1.5f);  // the camera swings round behind
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->Cm);
    const engine::Vec3 px =
        camera->Cm->world_to_screen_point(car.position() + engine::Vec3(0, 0.9f, 0));
    const std::string at =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at +
           "\n+6 click SetAcceptEnterCarBtn");
    ASSERT_TRUE(run_until(20, [&] { return player->drivering && player->endingEnterCar; }))
        << "the player takes " << car.name();
  }

  app::Options options;
  engine::World world{11};
  game::GameState* game_state = nullptr;
  engine::SceneObject* player_obj = nullptr;
  game::Player* player = nullptr;
  game::FreeCameraPlayer* camera = nullptr;
  app::WorldWatch* watch = nullptr;

 private:
  std::filesystem::path data_dir_;
};

}  // namespace scenario
