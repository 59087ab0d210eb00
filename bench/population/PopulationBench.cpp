// The living city, headless: the player is carried round a fixed loop of streets, at
// town driving speed or at a walk, while traffic, pedestrians, pooled drivers and
// recycling all run; and a gunfight, the player standing and shooting while the
// street's pedestrians flee. Reports, per frame, the median and 95th percentile of
// the whole simulated frame, of the population manager alone and of the physics
// step alone, at "MaxAI" 10 and 100 (the first-population lists are raised to match).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Options.h"
#include "app/RouteDriver.h"
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "game/gamestate/SettingsKeys.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/Player.h"
#include "game/population/AIHPath.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/population/Path.h"
#include "game/weapons/Weapons.h"
#include "game/weapons/WeaponsList.h"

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

// The play scene, headless, at the given "MaxAI", the physics step bracketed by two
// stopwatches and the first-population lists raised round the player's start to match.
struct CityBench {
  explicit CityBench(int max_ai) : world(9) {
    engine::log::set_quiet(true);
    dir = std::filesystem::temp_directory_path() / "boulevard_population_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    app::Options o;
    o.headless = true;
    o.data_dir = dir.string();
    // The facilities in the game's order, the physics step bracketed by the two stopwatches
    // (systems' step hooks run in the order the systems were added).
    world.add_system(std::make_unique<PhysicsStopwatch>(true, &t0, &physics_ms));
    app::install_facilities(world, o);
    world.add_system(std::make_unique<PhysicsStopwatch>(false, &t0, &physics_ms));
    app::install_game(world);
    auto* settings = world.system<engine::Settings>();
    set(settings, game::keys::SaveContineu, 1);
    set(settings, game::keys::MaxAI, max_ai);
    if (!world.load_scene_now("LightAndPlayerSens")) return;
    player = world.find_with_tag("Player");
    manager = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
    start = player->position();
    const size_t n = static_cast<size_t>(std::max(max_ai, 16));
    manager->FristListPoint = spread<game::Path>(
        world, "Path", start, n, +[](game::Path& p) { return p.ordinary(); });
    manager->FristListHPoint = spread<game::AIHPath>(
        world, "H_Path", start, n, +[](game::AIHPath& p) {
          return p.myEnum2 == game::myEnum::Walking && !p.MiniPath && !p.PathActors;
        });
  }
  ~CityBench() {
    world.request_quit();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  bool ready() const { return player && manager; }

  // One frame, timed: the whole simulated frame (drawing left out), the manager, the physics.
  void timed_tick() {
    physics_ms = 0;
    auto a = clock_type::now();
    world.tick(dt);
    frame_ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - a).count() -
                       world.metrics().get("render.frame_ms", 0));
    manager_ms.push_back(world.metrics().get("population.manager_ms", 0));
    step_ms.push_back(physics_ms);
  }
  void report(benchmark::State& state) const {
    state.counters["frame_median_ms"] = percentile(frame_ms, 0.5);
    state.counters["frame_p95_ms"] = percentile(frame_ms, 0.95);
    state.counters["manager_median_ms"] = percentile(manager_ms, 0.5);
    state.counters["manager_p95_ms"] = percentile(manager_ms, 0.95);
    state.counters["physics_median_ms"] = percentile(step_ms, 0.5);
    state.counters["physics_p95_ms"] = percentile(step_ms, 0.95);
    state.counters["cars"] = static_cast<double>(manager->AllCarsInCity.size());
    state.counters["pedestrians"] = static_cast<double>(manager->AllPepolInCity.size());
  }

  const float dt = 1.0f / 60.0f;
  std::filesystem::path dir;
  engine::World world;
  clock_type::time_point t0;
  double physics_ms = 0;
  engine::SceneObject* player = nullptr;
  game::AiControl* manager = nullptr;
  engine::Vec3 start{0, 0, 0};
  std::vector<double> frame_ms, manager_ms, step_ms;
};

void city_run(benchmark::State& state) {
  const int max_ai = static_cast<int>(state.range(0));
  const bool driving = state.range(1) != 0;
  CityBench b(max_ai);
  if (!b.ready()) {
    state.SkipWithError("no play scene");
    return;
  }
  const engine::Vec3 start = b.start;
  // Driving: a loop of street centre lines round four blocks (about 960 m), from the start
  // up the avenue and back, at town driving speed (40 km/h). Walking: the same loop at
  // 1.4 m/s, which keeps the whole crowd round the player (the harder case).
  const float pace = driving ? 40 / 3.6f : 1.4f;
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
  for (int f = 0; f < 180; ++f) b.world.tick(b.dt);  // first population and settling

  float s = 0;
  for (auto _ : state) {
    for (int f = 0; f < 1800; ++f) {
      s += b.dt;
      b.player->set_position(route(s));
      b.timed_tick();
    }
  }
  b.report(state);
}

// A gunfight at "MaxAI" 10: the player stands on the pavement by the start with the pistol
// from his weapon list drawn (spare rounds for the whole run, so that he reloads as he goes),
// taps a citizen standing 12 m up the pavement and holds the fire key. The citizen is shot
// dead and lies there; two seconds later the next one stands there and is tapped. All the
// while the aim has the street's pedestrians panic and run from the gunman (the population
// manager's panic, every frame the player aims). Reported besides the times: the median of
// the pedestrians fleeing in a frame, the shots, hits and kills.
void city_gunfight(benchmark::State& state) {
  CityBench b(10);
  if (!b.ready()) {
    state.SkipWithError("no play scene");
    return;
  }
  engine::World& w = b.world;
  auto* input = w.system<engine::InputSystem>();
  auto* player = b.player->get_component<game::Player>();
  auto* list = b.player->get_component<game::WeaponsList>();
  engine::SceneObject* rig = w.find_with_tag("Cam");
  auto* cam = rig ? rig->get_component<game::FreeCameraPlayer>() : nullptr;
  engine::SceneObject* citizen = w.find_template("Citizen_1");
  if (!input || !player || !list || !cam || !citizen) {
    state.SkipWithError("the play scene lacks the player's fight or the citizens");
    return;
  }
  // Up the pavement, the way the crowd walks.
  b.player->set_rotation(engine::look_rotation({0, 0, 1}));
  for (int f = 0; f < 180; ++f) w.tick(b.dt);  // first population and settling
  if (!cam->Cm) {
    state.SkipWithError("the camera rig has no camera");
    return;
  }
  constexpr int kPistol = 1;  // the pistol's weapon slot
  list->InstNewGuns(kPistol);
  auto* gun = list->weapon_in_slot(kPistol)->get_component<game::Weapons>();
  gun->AllBullets = 100000;
  input->queue(app::panel_button("BtnNextWeapon", true));
  input->queue(app::panel_button("BtnNextWeapon", false));
  for (int f = 0; f < 60; ++f) w.tick(b.dt);
  if (!player->GunUp) {
    state.SkipWithError("the pistol would not come out");
    return;
  }

  engine::Ref<engine::SceneObject> target;
  int staged = 0;
  auto stage = [&] {
    // Each a little farther up than the last, so that none stands on a body lying there.
    const float up = 12 + 4.0f * static_cast<float>(staged++ % 8);
    engine::Vec3 at = b.player->position() + engine::Vec3(0, 0, up);
    at.y = b.manager->ground_height(at);
    target = w.instantiate(*citizen, at, engine::look_rotation({0, 0, -1}));
  };
  auto tap = [&] {
    const engine::Vec3 px =
        cam->Cm->world_to_screen_point(target->position() + engine::Vec3(0, 1.2f, 0));
    for (auto type : {engine::InputEventType::PointerDown, engine::InputEventType::PointerUp}) {
      engine::InputEvent e;
      e.type = type;
      e.pointer = 1;
      e.position = {px.x, px.y};
      input->queue(e);
    }
  };
  auto alive = [&] {
    auto* pep = target ? target->get_component<game::AIPepolCity>() : nullptr;
    return pep && pep->Health > 0;
  };
  stage();
  for (int f = 0; f < 60 && player->ShootTarget.get() != target.get(); ++f) {
    if (f % 20 == 0) tap();
    w.tick(b.dt);
  }
  if (player->ShootTarget.get() != target.get()) {
    state.SkipWithError("the citizen could not be tapped");
    return;
  }
  engine::InputEvent fire;
  fire.type = engine::InputEventType::KeyDown;
  fire.key = engine::Key::F;
  input->queue(fire);

  const double shots0 = w.metrics().get("weapons.shots"), hits0 = w.metrics().get("weapons.hits");
  std::vector<double> fleeing;
  int kills = 0, since_kill = 0;
  for (auto _ : state) {
    for (int f = 0; f < 1800; ++f) {
      if (!alive()) {
        if (since_kill++ == 0) ++kills;
        if (since_kill == 120) {
          stage();
          since_kill = 0;
        }
      } else if (player->ShootTarget.get() != target.get() && f % 20 == 0) {
        tap();
      }
      b.timed_tick();
      int n = 0;
      for (const auto& r : b.manager->Pepolactives)
        if (auto* p = r ? r->get_component<game::AIPepolCity>() : nullptr;
            p && r->active_self() && !p->CarDrivering && (p->Vahshat || p->Farar))
          ++n;
      fleeing.push_back(n);
    }
  }
  b.report(state);
  state.counters["fleeing_median"] = percentile(fleeing, 0.5);
  state.counters["shots"] = w.metrics().get("weapons.shots") - shots0;
  state.counters["hits"] = w.metrics().get("weapons.hits") - hits0;
  state.counters["kills"] = kills;
}

BENCHMARK(city_gunfight)->Iterations(1)->Unit(benchmark::kMillisecond);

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
