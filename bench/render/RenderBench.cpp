// A city block's worth of drawing: 2,000 boxes in 40 kinds (mesh and
// material pairs), 16 point lights, a sun and 4 cameras (the street view,
// a rear view in a corner, a top-down map into a texture and a cinematic
// camera into a texture). Measures the visibility pass headless and whole
// frames drawn offscreen at 1280x720.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace {

using namespace engine;

// The gl flag picks between a headless renderer and an offscreen one; the scene's contents are the
// same either way, so both benchmarks work on the same objects.
struct CityScene {
  World world;
  RenderSystem* render = nullptr;
  // In order of creation; turn() relies on the street camera being 0 and the rear one 1.
  std::vector<Camera*> cameras;

  explicit CityScene(bool gl) {
    log::set_quiet(true);
    RenderOptions o;
    o.headless = !gl;
    o.offscreen = gl;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    render = install_render(world, o);
    // The fixed seed repeats the same sizes and colours on each run, so that timings can be
    // compared.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> size(1, 8), hue(0.2f, 0.9f);
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    for (int k = 0; k < 40; ++k) {
      // Braces evaluate left to right, which keeps the order of the draws fixed. The height is
      // doubled, giving 2 to 16 against 1 to 8 for the sides.
      meshes.push_back(Mesh::box({size(rng), size(rng) * 2, size(rng)}));
      auto m = Material::create("Kind" + std::to_string(k));
      m->color = {hue(rng), hue(rng), hue(rng), 1};
      materials.push_back(m);
    }
    // A 50 x 40 grid of lots, 10 m apart.
    for (int i = 0; i < 2000; ++i) {
      SceneObject* o = world.create_object("Box" + std::to_string(i));
      // The remainder is the column and the quotient the row: box 57 is column 7, row 1, at x =
      // -180, z = -40. The grid spans x -250 to 240 and z -50 to 340.
      o->set_position({(i % 50) * 10.0f - 250, 2, (i / 50) * 10.0f - 50});
      // Yaw in whole degrees: box 10 gets 370 % 360 = 10. As 37 and 360 share no factor, an angle
      // recurs only after 360 boxes.
      o->set_euler({0, (i * 37) % 360 * 1.0f, 0});
      auto* r = o->add_component<MeshRenderer>();
      r->mesh = meshes[i % 40];
      r->set_shared_material(materials[i % 40]);  // a kind is one mesh with one material
    }
    SceneObject* ground = world.create_object("Ground");
    auto* gr = ground->add_component<MeshRenderer>();
    gr->mesh = Mesh::plane({600, 600});
    gr->set_shared_material(Material::create("Asphalt"));
    for (int i = 0; i < 16; ++i) {
      SceneObject* o = world.create_object("Lamp" + std::to_string(i));
      // A 4 x 4 grid, 40 apart; with a range of 25 the reaches of neighbouring lamps overlap.
      o->set_position({(i % 4) * 40.0f - 60, 5, (i / 4) * 40.0f - 20});
      auto* l = o->add_component<Light>();
      l->type = LightType::Point;
      l->range = 25;
      l->color = {1, 0.8f, 0.5f, 1};
    }
    SceneObject* sun = world.create_object("Sun");
    sun->set_euler({50, -30, 0});
    sun->add_component<Light>()->type = LightType::Directional;

    auto camera = [&](const char* name, Vec3 pos, Vec3 euler) {
      SceneObject* o = world.create_object(name);
      o->set_position(pos);
      o->set_euler(euler);
      Camera* c = o->add_component<Camera>();
      cameras.push_back(c);
      return c;
    };
    Camera* street = camera("Street", {0, 2, -60}, {5, 0, 0});
    street->far_clip = 300;
    street->object().set_tag("MainCamera");
    Camera* rear = camera("Rear", {0, 2, -60}, {5, 180, 0});
    // Starts at 0.7 and is 0.3 wide, so it ends exactly at the right edge, 1.0.
    rear->viewport = {0.7f, 0, 0.3f, 0.3f};
    rear->far_clip = 120;
    rear->depth = 1;
    Camera* map = camera("Map", {0, 150, 150}, {90, 0, 0});
    map->orthographic = true;
    map->orthographic_size = 120;
    map->render_target = Texture::create(256, 256);
    map->counts_for_visibility = false;
    map->depth = -2;
    Camera* cine = camera("Cinematic", {-100, 30, 0}, {20, 60, 0});
    cine->render_target = Texture::create(256, 144);
    cine->far_clip = 250;
    cine->depth = -1;
  }

  // Turns one degree a frame, so the view keeps changing; the rear camera stays opposite the
  // street one: frame 90 gives 90 and 270. The map and cinematic cameras stand still.
  void turn(int frame) {
    cameras[0]->object().set_euler({5, static_cast<float>(frame % 360), 0});
    cameras[1]->object().set_euler({5, static_cast<float>(frame % 360) + 180, 0});
  }
};

void BM_VisibilityPassHeadless(benchmark::State& state) {
  CityScene scene(false);
  int frame = 0;
  for (auto _ : state) {
    scene.turn(frame++);
    scene.render->visibility(scene.world);
  }
  state.counters["renderers"] = scene.render->renderer_count();
}
BENCHMARK(BM_VisibilityPassHeadless)->Unit(benchmark::kMicrosecond);

void BM_FrameOffscreen1280x720(benchmark::State& state) {
  // Has to come before the scene, whose constructor sets up the renderer.
  setenv("LP_NUM_THREADS", "2", 0);  // llvmpipe's threads, unless the caller chose
  CityScene scene(true);
  if (!scene.render->gl_available()) {
    state.SkipWithError("no GL context");
    return;
  }
  int frame = 0;
  double draw_calls = 0, triangles = 0;
  for (auto _ : state) {
    scene.turn(frame++);
    // The metrics are read after each tick and summed, to be averaged over the frames below.
    scene.world.tick(1.0f / 60.0f);
    draw_calls += scene.world.metrics().get("render.draw_calls");
    triangles += scene.world.metrics().get("render.triangles");
  }
  // A rate counter is divided by the elapsed time: 120 frames in 4 s show as 30.
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = draw_calls / std::max(frame, 1);
  state.counters["triangles"] = triangles / std::max(frame, 1);
}
// Wall time is used because work on the rasteriser's own threads would be missing from the main
// thread's CPU time.
BENCHMARK(BM_FrameOffscreen1280x720)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
