/*
 * Builds a world, installs the renderer on it and offers short calls that fill it with boxes,
 * cameras and lights. A test places its objects, moves time on with frame() or simulate(), then
 * reads the world, the renderer or the journal. Visibility reports reach the journal through
 * watchers that hold a pointer to it, so a RenderWorld has to stay where it was built while its
 * world runs. The objects handed out belong to that world and are not for the caller to delete.
 */
#pragma once
// A small world with the render facility installed, headless or drawing
// offscreen through GL, with helpers to place boxes and cameras.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace test {

// Writes each visibility report into a shared journal as "<label>:visible" or "<label>:invisible".
class VisibilityWatcher : public engine::Behaviour {
  ENGINE_COMPONENT(VisibilityWatcher)
  std::vector<std::string>* journal = nullptr;
  std::string label = "w";
  void on_became_visible() override {
    // The journal is set after add_component has returned, so a report that comes without one is
    // dropped.
    if (journal) journal->push_back(label + ":visible");
  }
  void on_became_invisible() override {
    if (journal) journal->push_back(label + ":invisible");
  }
};

struct RenderWorld {
  engine::World world;
  engine::RenderSystem* render = nullptr;
  std::vector<std::string> journal;

  // Asking for GL does not guarantee it: where no context can be made the null renderer takes
  // over, so a test that draws has to check gl_available() first.
  explicit RenderWorld(bool gl = false, int width = 320, int height = 180,
                       bool pictures_only = false) {
    engine::RenderOptions o;
    o.headless = !gl;
    o.offscreen = gl;
    o.draw_requested_frames_only = pictures_only;
    o.width = width;
    o.height = height;
    render = engine::install_render(world, o);
  }

  void simulate(float seconds) { world.simulate(seconds); }
  // A fixed step of a sixtieth of a second, so results do not depend on how fast the machine runs.
  void frame() { world.tick(1.0f / 60.0f); }

  engine::SceneObject* box(const std::string& name, engine::Vec3 position,
                           engine::Vec3 size = {1, 1, 1}, int layer = 0) {
    engine::SceneObject* o = world.create_object(name);
    o->set_layer(layer);
    o->set_position(position);
    auto* r = o->add_component<engine::MeshRenderer>();
    r->mesh = engine::Mesh::box(size);
    return o;
  }
  // A box whose reports land in the journal under its name.
  engine::SceneObject* watched_box(const std::string& name, engine::Vec3 position, int layer = 0) {
    engine::SceneObject* o = box(name, position, {1, 1, 1}, layer);
    auto* w = o->add_component<VisibilityWatcher>();
    w->journal = &journal;
    w->label = name;
    return o;
  }
  engine::Camera* camera(engine::Vec3 position, engine::Vec3 euler = {0, 0, 0},
                         const std::string& name = "Camera") {
    engine::SceneObject* o = world.create_object(name);
    o->set_position(position);
    o->set_euler(euler);
    return o->add_component<engine::Camera>();
  }
  engine::Light* light(engine::LightType type, engine::Vec3 position, engine::Vec3 euler,
                       engine::Color color, float intensity = 1, float range = 10) {
    engine::SceneObject* o = world.create_object("Light");
    o->set_position(position);
    o->set_euler(euler);
    auto* l = o->add_component<engine::Light>();
    l->type = type;
    l->color = color;
    l->intensity = intensity;
    l->range = range;
    return l;
  }
};

}  // namespace test
