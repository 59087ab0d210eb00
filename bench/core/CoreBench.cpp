// The object model's own cost: the frame loop over a city-sized crowd of
// behaviours, and copying an object template.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // seconds

// Trivial every-frame work, as a walking pedestrian's counter would do.
class Walker : public engine::Behaviour {
  ENGINE_COMPONENT(Walker)
  float walked = 0;    // metres so far
  float speed = 1.4f;  // metres per second
  void on_frame() override { walked += speed * dt(); }
};

class Blinker : public engine::Behaviour {
  ENGINE_COMPONENT(Blinker)
  int frames = 0;  // frames seen so far
  bool on = false;
  void on_frame() override { on = (++frames & 16) != 0; }
};

class Seat : public engine::Behaviour {
  ENGINE_COMPONENT(Seat)
  engine::Ref<engine::SceneObject> door;  // the door this seat is entered through
  float height = 0.4f;                    // metres above the floor
  void list_fields(engine::FieldList& f) override {
    f.add("door", door);
    f.add("height", height);
  }
};

void BM_FrameWith10000ObjectsOfTwoBehaviours(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 10000; ++i) {
    engine::SceneObject* o = world.create_object("Pedestrian");
    o->add_component<Walker>();
    o->add_component<Blinker>();
  }
  world.tick(kFrame);  // first frames out of the way
  for (auto _ : state) world.tick(kFrame);
  state.SetItemsProcessed(state.iterations() * 20000);  // behaviour updates
}
BENCHMARK(BM_FrameWith10000ObjectsOfTwoBehaviours)->Unit(benchmark::kMicrosecond);

// A car-like template: a root with 19 parts, some carrying behaviours with references.
engine::SceneObject* make_template(engine::World& world) {
  engine::SceneObject* root = world.create_template("Car");
  root->add_component<Walker>();
  std::vector<engine::SceneObject*> parts{root};
  for (int i = 1; i < 20; ++i) {
    engine::SceneObject* parent = parts[(i - 1) / 3];
    engine::SceneObject* part = parent->add_child("Part" + std::to_string(i));
    part->set_local_position({0.1f * i, 0, 0});
    if (i % 2) part->add_component<Seat>()->door = engine::Ref<engine::SceneObject>(parts[i / 2]);
    parts.push_back(part);
  }
  return root;
}

void BM_InstantiateA20ObjectTemplate(benchmark::State& state) {
  engine::World world;
  engine::SceneObject* car = make_template(world);
  std::vector<engine::SceneObject*> made;
  made.reserve(256);
  for (auto _ : state) {
    made.push_back(world.instantiate(*car, {1, 0, 2}, engine::quat_xyzw(0, 0, 0, 1)));
    if (made.size() == 256) {
      state.PauseTiming();  // clear the copies away outside the measurement
      for (engine::SceneObject* o : made) world.destroy(o);
      world.tick(kFrame);
      made.clear();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * 20);  // objects copied
}
BENCHMARK(BM_InstantiateA20ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
