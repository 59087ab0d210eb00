// Handling of each car template on a flat test ground, driven through the
// driving panel's handlers exactly as a player would: 0 to 100 km/h, the top
// speed reached, the braking distance from 100 km/h, the turning circle at
// 20 km/h and the speed left after two seconds at full lock from 120 km/h with
// the gas held. The figures are counters of one run per car; the time measured is
// the cost of simulating the whole drive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/templates/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarsInfoController.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

struct Track {
  engine::World world{3};
  game::CarController* model = nullptr;
  Track() {
    engine::install_physics(world);
    SceneObject* g = world.create_object("Ground");
    g->set_position({0, -0.5f, 0});
    g->add_component<engine::BoxCollider>()->set_size({6000, 1, 6000});
    SceneObject* cars = world.create_object("Cars");
    cars->set_tag("CarsController");
    model = cars->add_component<game::CarController>();
    model->set_enabled(false);
    SceneObject* cam = world.create_object("MainCamera");
    cam->set_tag("MainCamera");
    cam->add_component<engine::Camera>();
    content::build_car_templates(world);
  }
  // A fresh copy of the template, settled and driven by the model.
  SceneObject* take(const std::string& name) {
    SceneObject* tpl = world.find_template(name);
    if (!tpl) return nullptr;
    SceneObject* car = world.instantiate(*tpl, {0, 0.3f, -2500}, engine::Quat(1, 0, 0, 0));
    // The traffic and emergency AI would park or drive a car left alone on the test ground.
    for (const char* ai : {"CarAiBasic", "AI_PoliceCar", "AI_Ambulanse"})
      if (engine::Component* c = car->find_component_by_type(ai)) world.destroy(c);
    car->set_tag("Car");
    world.simulate(1.5f, kFrame);
    auto* info = car->get_component<game::CarsInfoController>();
    if (!info) return nullptr;
    info->InCarSetting();
    world.tick(kFrame);
    return car;
  }
  void leave(SceneObject* car) {
    model->Stop();
    model->BrakeUp();
    model->LeftBtnUp();
    model->ExitCar();
    world.destroy(car);
    world.tick(kFrame);
  }
  float kmh() const { return static_cast<float>(model->carSpeed); }
  template <class Fn>
  float run_until(float max_seconds, Fn done) {
    for (int i = 0; i < static_cast<int>(max_seconds / kFrame); ++i) {
      world.tick(kFrame);
      if (done()) return (i + 1) * kFrame;
    }
    return max_seconds;
  }
};

struct Figures {
  float zero_to_100 = -1;    // seconds (-1: never reached)
  float top_speed = 0;       // km/h
  float braking_100 = -1;    // metres
  float turning_circle = 0;  // metres across
  float full_lock_120 = -1;  // km/h after 2 s at full lock from 120 (-1: never reached 120)
};

Figures measure(Track& t, const std::string& name) {
  Figures f;
  // Acceleration and top speed.
  SceneObject* car = t.take(name);
  if (!car) return f;
  t.model->Go();
  const float to100 = t.run_until(60, [&] { return t.kmh() >= 100; });
  if (t.kmh() >= 100) f.zero_to_100 = to100;
  float best = t.kmh();
  float since_gain = 0;
  t.run_until(120, [&] {
    if (t.kmh() > best + 0.2f) {
      best = t.kmh();
      since_gain = 0;
    } else {
      since_gain += kFrame;
    }
    return since_gain > 6;
  });
  f.top_speed = best;
  // Braking from 100 km/h (or from the top speed for slower vehicles).
  if (f.zero_to_100 > 0) {
    t.leave(car);
    car = t.take(name);
    t.model->Go();
    t.run_until(60, [&] { return t.kmh() >= 100; });
    t.model->Stop();
    t.model->BrakeDown();
    const Vec3 from = car->position();
    t.run_until(30, [&] { return t.kmh() < 0.5f; });
    f.braking_100 = engine::distance(from, car->position());
  }
  // Turning circle at 20 km/h, full left lock.
  t.leave(car);
  car = t.take(name);
  t.model->LeftBtnDown();
  float lo_x = 1e9f, hi_x = -1e9f, lo_z = 1e9f, hi_z = -1e9f;
  float elapsed = 0;
  t.run_until(25, [&] {
    elapsed += kFrame;
    if (t.kmh() < 20)
      t.model->Go();
    else
      t.model->Stop();
    if (elapsed > 6) {
      const Vec3 p = car->position();
      lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
      lo_z = std::min(lo_z, p.z), hi_z = std::max(hi_z, p.z);
    }
    return false;
  });
  f.turning_circle = std::max(hi_x - lo_x, hi_z - lo_z);
  // Full lock at 120 km/h, the gas held: the sliding tyres cost speed.
  t.leave(car);
  car = t.take(name);
  t.model->Go();
  t.run_until(60, [&] { return t.kmh() >= 120; });
  if (t.kmh() >= 120) {
    t.model->LeftBtnDown();
    t.run_until(2, [] { return false; });
    f.full_lock_120 = t.kmh();
  }
  t.leave(car);
  return f;
}

void BM_Handling(benchmark::State& state, std::string name) {
  Figures f;
  for (auto _ : state) {
    Track t;
    f = measure(t, name);
  }
  state.counters["zero_to_100_s"] = f.zero_to_100;
  state.counters["top_speed_kmh"] = f.top_speed;
  state.counters["braking_100_m"] = f.braking_100;
  state.counters["turning_circle_m"] = f.turning_circle;
  state.counters["full_lock_120_kmh"] = f.full_lock_120;
}

const int kRegistered = [] {
  for (const std::string& name : content::car_template_names()) {
    if (name == "Motorbike") continue;
    benchmark::RegisterBenchmark(("Handling/" + name).c_str(), BM_Handling, name)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
