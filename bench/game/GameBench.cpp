// The after-every-frame cost of GameState, Player and FreeCameraPlayer
// together, per frame, while the player walks along a street of the real
// city (headless, fixed step and seed). The world runs its whole frame; only
// the three after-frame calls are timed.
#include <chrono>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/Options.h"
#include "app/Setup.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Settings.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/SettingsKeys.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/Player.h"

namespace {

void BM_GameStatePlayerCameraAfterFrame(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "boulevard_game_bench";
  std::filesystem::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.seed = 11;
  o.data_dir = dir.string();
  engine::World world(o.seed);
  app::install_facilities(world, o);
  app::install_game(world);
  set(world.system<engine::Settings>(), game::keys::SaveContineu, 1);
  if (!world.load_scene_now("LightAndPlayerSens")) {
    state.SkipWithError("no play scene");
    return;
  }
  auto* gs = world.find_with_tag("GameState")->get_component<game::GameState>();
  auto* player = world.find_with_tag("Player")->get_component<game::Player>();
  auto* camera = world.find_with_tag("Cam")->get_component<game::FreeCameraPlayer>();
  world.simulate(4, o.frame_seconds);  // start grace, the city streams in

  // Walk: the stick held forward for the whole run.
  engine::InputEvent stick;
  stick.type = engine::InputEventType::Joystick;
  stick.name = "MoveJoy";
  stick.position = {0, 1};
  world.system<engine::InputSystem>()->queue(stick);
  world.simulate(1, o.frame_seconds);

  // The world's frame skips the three; they run here, timed, right after it.
  const engine::Vec3 from = player->object().position();
  gs->set_enabled(false);
  player->set_enabled(false);
  camera->set_enabled(false);
  double gs_s = 0, player_s = 0, camera_s = 0;
  using clock = std::chrono::steady_clock;
  auto seconds = [](clock::time_point a, clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  for (auto _ : state) {
    world.tick(o.frame_seconds);
    auto t0 = clock::now();
    gs->after_frame();
    auto t1 = clock::now();
    player->after_frame();
    auto t2 = clock::now();
    camera->after_frame();
    auto t3 = clock::now();
    gs_s += seconds(t0, t1);
    player_s += seconds(t1, t2);
    camera_s += seconds(t2, t3);
    state.SetIterationTime(seconds(t0, t3));
  }
  // Microseconds per frame of each of the three.
  double frames = static_cast<double>(state.iterations());
  state.counters["GameState_us"] = gs_s * 1e6 / frames;
  state.counters["Player_us"] = player_s * 1e6 / frames;
  state.counters["FreeCameraPlayer_us"] = camera_s * 1e6 / frames;
  // Metres walked during the timed frames: shows the run really was a walk.
  state.counters["walked_m"] = engine::distance(player->object().position(), from);
  world.request_quit();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameStatePlayerCameraAfterFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
