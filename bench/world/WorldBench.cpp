// How long the whole city takes to build headless: the play scene with the city
// logic, then the city and both districts.
#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "content/city/CityData.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/media/MediaSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace {

void BM_CityPlanAndGraphs(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::make_city_data(content::kCitySeed));
}
BENCHMARK(BM_CityPlanAndGraphs)->Unit(benchmark::kMillisecond);

void BM_WholeCityLoad(benchmark::State& state) {
  for (auto _ : state) {
    engine::World world(1);
    content::register_content(world);
    world.load_scene_now("LightAndPlayerSens");
    for (const char* s : {"CitySens", "City_Part_1", "City_Part_2"})
      world.load_scene_now(s, engine::LoadMode::Additive);
    state.counters["objects"] = static_cast<double>(world.object_count());
  }
}
BENCHMARK(BM_WholeCityLoad)->Unit(benchmark::kMillisecond);

// The same with every facility the game installs, headless: colliders enter
// the physics world, renderers the visibility grid, animators their system.
void BM_WholeCityLoadWithFacilities(benchmark::State& state) {
  for (auto _ : state) {
    engine::World world(1);
    engine::install_input(world, engine::InputOptions{});
    engine::install_ui(world);
    engine::install_physics(world);
    engine::install_animation(world);
    engine::install_media(world);
    engine::AudioOptions audio;
    audio.silent = true;
    engine::install_audio(world, audio);
    engine::install_render(world, engine::RenderOptions{});
    content::register_content(world);
    world.load_scene_now("LightAndPlayerSens");
    for (const char* s : {"CitySens", "City_Part_1", "City_Part_2"})
      world.load_scene_now(s, engine::LoadMode::Additive);
    world.tick(1.0f / 60);  // the first frame: every object created, first physics step
    state.counters["objects"] = static_cast<double>(world.object_count());
  }
}
BENCHMARK(BM_WholeCityLoadWithFacilities)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
