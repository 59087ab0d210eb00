#pragma once
// Small reaches into the parts of a car that the driving model and the car
// record touch through their objects: lamp colours, the camera's field of
// view, smoke emitters. Each step is skipped when the part is missing.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace game::car_parts {

// The light on `light_object`; false when it has none.
bool light_color(const engine::SceneObject* light_object, engine::Color& out);
void set_light_color(engine::SceneObject* light_object, engine::Color c);
void set_light_enabled(engine::SceneObject* light_object, bool on);

// Field of view of the camera on `camera_object`, degrees; skipped without a camera.
void set_field_of_view(engine::SceneObject* camera_object, float degrees);
float field_of_view(const engine::SceneObject* camera_object, float fallback = 45);

// Emits `count` particles from the emitter on `emitter_object` (0 emits nothing).
void emit(engine::SceneObject* emitter_object, int count);
void stop_emitting(engine::SceneObject* emitter_object);

// `hit` is `car` itself or one of its parts.
bool part_of(const engine::SceneObject* hit, const engine::SceneObject* car);

}  // namespace game::car_parts
