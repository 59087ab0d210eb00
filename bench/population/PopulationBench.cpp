// The living city, headless: the player is carried round a fixed loop of streets, at
// town driving speed or at a walk, while traffic, pedestrians, pooled drivers and
// recycling all run. Reports,
// per frame, the median and 95th percentile of the whole simulated frame, of
// the population manager alone and of the physics step alone, at "MaxAI" 10
// and 100 (the first-population lists are raised to match).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Options.h"
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Settings.h"
#include "game/population/AIHPath.h"
#include "game/population/AiControl.h"
#include "game/population/Path.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Brackets the physics facility's step: one of these is added before it, one after.
struct PhysicsStopwatch : engine::System {
  explicit PhysicsStopwatch(bool start, clock_type::time_point* t0, double* ms)
      : start_(start), t0_(t0), ms_(ms) {}
  const char* name() const override { return start_ ? "physics-start" : "physics-stop"; }
  void physics_step(engine::World&, float) override {
    if (start_)
      *t0_ = clock_type::now();
    else
      *ms_ += std::chrono::duration<double, std::milli>(clock_type::now() - *t0_).count();
  }
  bool start_;
  clock_type::time_point* t0_;
  double* ms_;
};

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
  return v[i];
}

// Every `count` points of the list spread round the player, nearest first in a band.
template <class Behaviour>
std::vector<engine::Ref<engine::SceneObject>> spread(engine::World& w, const char* tag,
                                                     engine::Vec3 centre, size_t count,
                                                     bool (*ok)(Behaviour&)) {
  std::vector<std::pair<float, engine::SceneObject*>> all;
  for (engine::SceneObject* o : w.find_all_with_tag(tag))
    if (auto* b = o->get_component<Behaviour>(); b && ok(*b))
      all.push_back({engine::distance(o->position(), centre), o});
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<engine::Ref<engine::SceneObject>> out;
  for (size_t i = 0; i < all.size() && out.size() < count; ++i)
    if (all[i].first > 20) out.push_back(all[i].second);
  return out;
}

void city_run(benchmark::State& state) {
  const int max_ai = static_cast<int>(state.range(0));
  const bool driving = state.range(1) != 0;
  engine::log::set_quiet(true);
  const auto dir = std::filesystem::temp_directory_path() / "boulevard_population_bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  engine::World world(9);
  app::Options o;
  o.headless = true;
  o.data_dir = dir.string();
  clock_type::time_point t0;
  double physics_ms = 0;
  // The facilities in the game's order, the physics step bracketed by the two stopwatches
  // (systems' step hooks run in the order the systems were added).
  world.add_system(std::make_unique<PhysicsStopwatch>(true, &t0, &physics_ms));
  app::install_facilities(world, o);
  world.add_system(std::make_unique<PhysicsStopwatch>(false, &t0, &physics_ms));
  app::install_game(world);
  auto* settings = world.system<engine::Settings>();
  settings->set_int("SaveContineu", 1);
  settings->set_int("MaxAI", max_ai);
  if (!world.load_scene_now("LightAndPlayerSens")) {
    state.SkipWithError("no play scene");
    return;
  }
  engine::SceneObject* player = world.find_with_tag("Player");
  auto* manager = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
  const engine::Vec3 start = player->position();
  const size_t n = static_cast<size_t>(std::max(max_ai, 16));
  manager->FristListPoint = spread<game::Path>(
      world, "Path", start, n, +[](game::Path& p) { return p.ordinary(); });
  manager->FristListHPoint = spread<game::AIHPath>(
      world, "H_Path", start, n, +[](game::AIHPath& p) {
        return p.myEnum2 == game::myEnum::Walking && !p.MiniPath && !p.PathActors;
      });

  // Driving: a loop of street centre lines round four blocks (about 960 m), from the start
  // up the avenue and back, at town driving speed (40 km/h). Walking: the same loop at
  // 1.4 m/s, which keeps the whole crowd round the player (the harder case).
  const float pace = driving ? 40 / 3.6f : 1.4f, dt = 1.0f / 60.0f;
  const std::vector<engine::Vec3> loop = {{120, 0, start.z}, {120, 0, 360}, {360, 0, 360},
                                          {360, 0, 120},     {120, 0, 120}, {120, 0, start.z}};
  float lap = 0;
  for (size_t i = 1; i < loop.size(); ++i) lap += engine::distance(loop[i - 1], loop[i]);
  auto route = [&](float s) {
    float t = std::fmod(s * pace, lap);
    for (size_t i = 1; i < loop.size(); ++i) {
      float leg = engine::distance(loop[i - 1], loop[i]);
      if (t <= leg) {
        engine::Vec3 p = loop[i - 1] + (loop[i] - loop[i - 1]) * (t / leg);
        p.y = start.y;
        return p;
      }
      t -= leg;
    }
    return start;
  };
  for (int f = 0; f < 180; ++f) world.tick(dt);  // first population and settling

  std::vector<double> frame_ms, manager_ms, step_ms;
  float s = 0;
  for (auto _ : state) {
    for (int f = 0; f < 1800; ++f) {
      s += dt;
      player->set_position(route(s));
      physics_ms = 0;
      auto a = clock_type::now();
      world.tick(dt);
      frame_ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - a).count() -
                         world.metrics().get("render.frame_ms", 0));
      manager_ms.push_back(world.metrics().get("population.manager_ms", 0));
      step_ms.push_back(physics_ms);
    }
  }
  state.counters["frame_median_ms"] = percentile(frame_ms, 0.5);
  state.counters["frame_p95_ms"] = percentile(frame_ms, 0.95);
  state.counters["manager_median_ms"] = percentile(manager_ms, 0.5);
  state.counters["manager_p95_ms"] = percentile(manager_ms, 0.95);
  state.counters["physics_median_ms"] = percentile(step_ms, 0.5);
  state.counters["physics_p95_ms"] = percentile(step_ms, 0.95);
  state.counters["cars"] = static_cast<double>(manager->AllCarsInCity.size());
  state.counters["pedestrians"] = static_cast<double>(manager->AllPepolInCity.size());
  world.request_quit();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// {"MaxAI", driving}
BENCHMARK(city_run)
    ->ArgNames({"max_ai", "driving"})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
