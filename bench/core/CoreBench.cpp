// The object model's own cost: the frame loop over a city-sized crowd of
// behaviours, copying an object template, looking components up by type, and
// moving a figure's bones.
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

// A plain engine part, as bodies, colliders and renderers are to the object model.
class Part : public engine::Component {
  ENGINE_COMPONENT(Part)
};

// Lookups on a car-like object of six components: by exact type, by base
// class, and for a type it does not have (the common case of event delivery).
void BM_ComponentLookupsOnASixPartObject(benchmark::State& state) {
  engine::World w;
  engine::SceneObject* o = w.create_object("car");
  o->add_component<Part>();
  o->add_component<Part>();
  o->add_component<Walker>();
  o->add_component<Part>();
  o->add_component<Blinker>();
  o->add_component<Part>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(o->get_component<Blinker>());
    benchmark::DoNotOptimize(o->get_component<engine::Behaviour>());
    benchmark::DoNotOptimize(o->get_component<Seat>());
    benchmark::DoNotOptimize(o->get_components<engine::Behaviour>().size());
  }
}
BENCHMARK(BM_ComponentLookupsOnASixPartObject);

// A figure of 18 bones in a humanoid-like tree under a moving root: each frame
// the root turns and moves, every bone turns, then every bone's matrix is read.
void BM_MoveAndPoseA100FigureCrowd(benchmark::State& state) {
  engine::World w;
  constexpr int kBones = 18;
  // Parent of each bone (-1: the figure's root): hips, a spine of four with a
  // neck and head, two arms of three off the upper chest, two legs of three.
  const int parent[kBones] = {-1, 0, 1, 2, 3, 4, 3, 6, 7, 3, 9, 10, 0, 12, 13, 0, 15, 16};
  struct Figure {
    engine::SceneObject* root;
    std::vector<engine::SceneObject*> bones;
  };
  std::vector<Figure> crowd;
  for (int f = 0; f < 100; ++f) {
    Figure fig{w.create_object("figure"), {}};
    for (int b = 0; b < kBones; ++b)
      fig.bones.push_back((parent[b] < 0 ? fig.root : fig.bones[parent[b]])->add_child("bone"));
    crowd.push_back(fig);
  }
  float t = 0;
  for (auto _ : state) {
    t += kFrame;
    for (Figure& fig : crowd) {
      fig.root->set_rotation(engine::quat_from_euler({0, t * 10, 0}));
      fig.root->set_position({t, 0, 0});
      for (int b = 0; b < kBones; ++b)
        fig.bones[b]->set_local_rotation(engine::quat_from_euler({t * b, 0, 0}));
    }
    for (Figure& fig : crowd)
      for (engine::SceneObject* b : fig.bones) {
        benchmark::DoNotOptimize(b->transform_version());
        benchmark::DoNotOptimize(b->local_to_world());
      }
  }
}
BENCHMARK(BM_MoveAndPoseA100FigureCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
