// What the world watch costs: the living city headless at the custom crowd's top
// ("MaxAI" 16), the player carried round a loop of streets through both halves of
// the city at town driving speed, with the watch on and off. Reports, per frame,
// the median and 95th percentile of the whole simulated frame and of the watch
// alone, and the watch's share of the frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Options.h"
#include "app/Setup.h"
#include "app/watch/WorldWatch.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "game/gamestate/SettingsKeys.h"

namespace {

using clock_type = std::chrono::steady_clock;

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

void city_watched(benchmark::State& state) {
  const bool watched = state.range(0) != 0;
  engine::log::set_quiet(true);
  const auto dir = std::filesystem::temp_directory_path() / "boulevard_watch_bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::World world(9);
  app::Options o;
  o.headless = true;
  o.data_dir = dir.string();
  app::install_facilities(world, o);
  app::install_game(world);
  if (watched) app::install_world_watch(world);
  auto* settings = world.system<engine::Settings>();
  set(settings, game::keys::SaveContineu, 8);
  set(settings, game::keys::MaxAI, 16);
  if (!world.load_scene_now("LightAndPlayerSens")) {
    state.SkipWithError("no play scene");
    return;
  }
  engine::SceneObject* player = world.find_with_tag("Player");
  // Round the nine central blocks at 40 km/h, across the middle of the city twice a lap.
  const std::vector<engine::Vec3> loop = {
      {120, 0, 120}, {120, 0, 360}, {360, 0, 360}, {360, 0, 120}, {120, 0, 120}};
  const float pace = 40 / 3.6f, dt = 1.0f / 60.0f;
  auto route = [&](float s) {
    float t = std::fmod(s * pace, 960.0f);
    for (size_t i = 1; i < loop.size(); ++i) {
      const float leg = engine::distance(loop[i - 1], loop[i]);
      if (t <= leg) return loop[i - 1] + (loop[i] - loop[i - 1]) * (t / leg);
      t -= leg;
    }
    return loop.front();
  };
  for (int f = 0; f < 240; ++f) world.tick(dt);  // the city streams in and fills

  std::vector<double> frame_ms, watch_ms;
  float s = 0;
  for (auto _ : state) {
    for (int f = 0; f < 3600; ++f) {
      s += dt;
      player->set_position(route(s));
      const auto a = clock_type::now();
      world.tick(dt);
      frame_ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - a).count() -
                         world.metrics().get("render.frame_ms", 0));
      watch_ms.push_back(world.metrics().get("watch.frame_ms", 0));
    }
  }
  state.counters["frame_median_ms"] = percentile(frame_ms, 0.5);
  state.counters["frame_p95_ms"] = percentile(frame_ms, 0.95);
  if (watched) {
    state.counters["watch_median_ms"] = percentile(watch_ms, 0.5);
    state.counters["watch_p95_ms"] = percentile(watch_ms, 0.95);
    state.counters["watch_share"] = percentile(watch_ms, 0.5) / percentile(frame_ms, 0.5);
  }
  world.request_quit();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

BENCHMARK(city_watched)
    ->ArgNames({"watch"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
