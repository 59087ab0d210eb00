// What the day and night cost: baking the city's light by the hour (done once
// at start), and a frame of the play scene's street drawn offscreen at
// 1280x720 on the software renderer at noon and at night (the night has the
// pooled lamp lights, the lamp pools and the lightmapped fronts).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "content/city/CityData.h"
#include "content/city/CityLightBake.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/media/MediaSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/environment/SunRotate_Cs.h"
#include "game/utilities/GameComponents.h"

namespace {

void BM_CityLightBake(benchmark::State& state) {
  auto city = content::make_city_data(content::kCitySeed);
  for (auto _ : state) benchmark::DoNotOptimize(content::bake_city_light(city->layout, 3.5f, 6.5f));
}
BENCHMARK(BM_CityLightBake)->Unit(benchmark::kMillisecond);

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

// The play scene at the player's start, the clock set to `range(0)` o'clock.
void BM_StreetFrame1280x720(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "2", 0);  // llvmpipe's threads, unless the caller chose
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::log::set_quiet(true);
  const auto dir = std::filesystem::temp_directory_path() / "boulevard_daynight_bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::World world(1);
  engine::install_settings(world, dir.string());
  engine::install_input(world, engine::InputOptions{});
  engine::install_ui(world);
  engine::install_physics(world);
  engine::install_animation(world);
  engine::install_media(world);
  engine::AudioOptions audio;
  audio.silent = true;
  engine::install_audio(world, audio);
  engine::RenderOptions r;
  r.headless = false;
  r.offscreen = true;
  auto* render = engine::install_render(world, r);
  if (!render->gl_available()) {
    state.SkipWithError("no GL context");
    return;
  }
  game::register_game_components();
  content::register_content_components();
  content::register_content(world);
  world.system<engine::Settings>()->set_int("SaveContineu", 8);
  world.load_scene_now("LightAndPlayerSens");
  world.simulate(2, 1.0f / 60);  // the city comes in
  auto* sun = world.find_with_tag("Sun")->get_component<game::SunRotate_Cs>();
  sun->SetClock(static_cast<int>(state.range(0)), 0);
  sun->Speed = 0;
  world.simulate(0.2f, 1.0f / 60);  // the lamps take their lights
  std::vector<double> ms;
  double draw_calls = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    world.tick(1.0f / 60);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    draw_calls += world.metrics().get("render.draw_calls");
  }
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p95_ms"] = percentile(ms, 0.95);
  state.counters["fps"] = 1000.0 / std::max(percentile(ms, 0.5), 1e-3);
  state.counters["draw_calls"] = draw_calls / std::max<size_t>(ms.size(), 1);
  engine::log::set_quiet(false);
}
BENCHMARK(BM_StreetFrame1280x720)
    ->Arg(12)
    ->Arg(22)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
