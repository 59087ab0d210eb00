// How long the whole city takes to build headless: the play scene with the city
// logic, then the city and both districts.
#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "content/city/CityData.h"
#include "engine/core/World.h"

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

}  // namespace

BENCHMARK_MAIN();
