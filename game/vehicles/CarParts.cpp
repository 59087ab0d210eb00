/*
 * Small helpers that let car code work on the lights, cameras and particle emitters of scene
 * objects without looking up the components itself. Each accepts a null object or one lacking the
 * component, and then does nothing or reports a plain fallback. Lights are sought on the object
 * itself, cameras and particle systems among its children too.
 */
#include "game/vehicles/CarParts.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"

namespace game::car_parts {

// On false, out keeps the value the caller gave it.
bool light_color(const engine::SceneObject* light_object, engine::Color& out) {
  auto* light = light_object ? light_object->get_component<engine::Light>() : nullptr;
  if (!light) return false;
  out = light->color;
  return true;
}

void set_light_color(engine::SceneObject* light_object, engine::Color c) {
  if (auto* light = light_object ? light_object->get_component<engine::Light>() : nullptr)
    light->color = c;
}

void set_light_enabled(engine::SceneObject* light_object, bool on) {
  if (auto* light = light_object ? light_object->get_component<engine::Light>() : nullptr)
    light->set_enabled(on);
}

void set_field_of_view(engine::SceneObject* camera_object, float degrees) {
  if (!camera_object) return;
  if (auto* cam = camera_object->get_component_in_children<engine::Camera>())
    cam->field_of_view = degrees;
}

// The fallback is returned when there is no object or no camera under it, so a caller cannot tell
// that from a camera with the same value.
float field_of_view(const engine::SceneObject* camera_object, float fallback) {
  auto* cam = camera_object ? camera_object->get_component_in_children<engine::Camera>() : nullptr;
  return cam ? cam->field_of_view : fallback;
}

void emit(engine::SceneObject* emitter_object, int count) {
  // A zero or negative count is dropped before any lookup.
  if (count <= 0 || !emitter_object) return;
  if (auto* ps = emitter_object->get_component_in_children<engine::ParticleSystem>())
    ps->emit(count);
}

void stop_emitting(engine::SceneObject* emitter_object) {
  if (!emitter_object) return;
  if (auto* ps = emitter_object->get_component_in_children<engine::ParticleSystem>()) ps->stop();
}

// A null on either side gives false.
bool part_of(const engine::SceneObject* hit, const engine::SceneObject* car) {
  return hit && car && hit->is_child_of(car);
}

}  // namespace game::car_parts
