// Skinned car bodies against rigid ones: a row of sedans from the real
// template on a street, drawn offscreen at 1280x720 by the software renderer
// (Mesa's llvmpipe), rigid, skinned but undented, and every one dented on its
// front; and the visibility pass headless with the cars driving, which keeps
// the skins' bone matrices and boxes up to date.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "content/Content.h"
#include "content/parts/Parts.h"
#include "content/templates/CarSkin.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/world/DentBones.h"

namespace {

using namespace engine;

enum class Body { Rigid = 0, Skinned = 1, Dented = 2 };

const char* body_name(Body b) {
  return b == Body::Rigid ? "rigid" : b == Body::Skinned ? "skinned, undented" : "dented";
}

struct Street {
  World world;
  RenderSystem* render = nullptr;
  std::vector<SceneObject*> cars;

  Street(bool gl, Body body, int count) {
    log::set_quiet(true);
    RenderOptions o;
    o.headless = !gl;
    o.offscreen = gl;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    render = install_render(world, o);
    content::register_content(world);
    content::parts::apply_daylight_look(world);
    SceneObject* sun = world.create_object("Sun");
    sun->set_euler({40, 150, 0});
    sun->add_component<Light>()->type = LightType::Directional;
    SceneObject* ground = world.create_object("Ground");
    auto* gr = ground->add_component<MeshRenderer>();
    gr->mesh = Mesh::plane({200, 200});
    gr->set_shared_material(Material::create("Asphalt"));

    SceneObject* tpl = world.find_template("Car_Sedan_Parked");
    test::DentBones bones(tpl);
    if (body != Body::Rigid) content::skin_car_body(tpl, bones.all);
    // Two rows of cars facing the camera, 3 m apart, 6 m between rows.
    for (int i = 0; i < count; ++i) {
      const Vec3 at((i % 8) * 3.0f - 10.5f, 0, 8.0f + (i / 8) * 6.0f);
      SceneObject* car = world.instantiate(*tpl, at, glm::angleAxis(3.14159265f, Vec3(0, 1, 0)));
      if (body == Body::Dented)
        for (SceneObject* b : bones.front)
          car->find_child(b->name())->translate({0.02f, 0.25f, 0.1f});
      cars.push_back(car);
    }
    SceneObject* cam = world.create_object("Camera");
    cam->set_position({0, 3.5f, -6});
    cam->look_at({0, 0.5f, 12});
    cam->set_tag("MainCamera");
    cam->add_component<Camera>()->far_clip = 200;
  }
};

void BM_CarsDrawnOffscreen(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "2", 0);  // llvmpipe's threads, unless the caller chose
  const Body body = static_cast<Body>(state.range(0));
  Street street(true, body, static_cast<int>(state.range(1)));
  if (!street.render->gl_available()) {
    state.SkipWithError("no GL context");
    return;
  }
  int frames = 0;
  double draw_calls = 0, triangles = 0, frame_ms = 0;
  for (auto _ : state) {
    street.world.tick(1.0f / 60.0f);
    ++frames;
    draw_calls += street.world.metrics().get("render.draw_calls");
    triangles += street.world.metrics().get("render.triangles");
    frame_ms += street.world.metrics().get("render.frame_ms");
  }
  state.SetLabel(body_name(body));
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = draw_calls / std::max(frames, 1);
  state.counters["triangles"] = triangles / std::max(frames, 1);
  state.counters["render_ms"] = frame_ms / std::max(frames, 1);
}
BENCHMARK(BM_CarsDrawnOffscreen)
    ->ArgsProduct({{0, 1, 2}, {1, 16}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

void BM_DrivingCarsVisibilityHeadless(benchmark::State& state) {
  const Body body = static_cast<Body>(state.range(0));
  Street street(false, body, 16);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < street.cars.size(); ++i) {
      Vec3 p = street.cars[i]->position();
      street.cars[i]->set_position({p.x, p.y, p.z + ((frame & 1) ? 0.2f : -0.2f)});
    }
    street.render->visibility(street.world);
  }
  state.SetLabel(body_name(body));
}
BENCHMARK(BM_DrivingCarsVisibilityHeadless)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
