#pragma once
// The engine parts that content puts on objects, in the few shapes the city
// and the templates use: marker renderers, box visuals, colliders, bodies,
// lights and sound sources.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace content::parts {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

// An invisible, camera-cullable marker mesh: lets the object receive visibility reports.
void marker_renderer(SceneObject* o, Vec3 size);
// A coloured box mesh of `size` centred at `centre` (local).
void box_visual(SceneObject* o, Vec3 size, Vec3 centre, Color colour);
// A cylinder mesh along local y (wheels lie on their side through the object's rotation).
void cylinder_visual(SceneObject* o, float radius, float height, Color colour);
// `enabled` false: present but off (ragdoll bones until death).
void box_collider(SceneObject* o, Vec3 size, Vec3 centre = {0, 0, 0}, bool trigger = false,
                  bool enabled = true);
void sphere_collider(SceneObject* o, float radius, bool trigger = false);
void capsule_collider(SceneObject* o, float radius, float height, Vec3 centre);
void wheel_collider(SceneObject* o, float radius);
// A capsule character controller standing on the object's origin.
void character_controller(SceneObject* o, float radius, float height, Vec3 centre);
// The humanoid skeleton over bone objects already named after the humanoid bones.
void skeleton(SceneObject* root);
void rigid_body(SceneObject* o, float mass, bool kinematic = false, bool gravity = true);
void point_light(SceneObject* o, Color colour, float range, float intensity);
void spot_light(SceneObject* o, Color colour, float range, float intensity, float angle);
void directional_light(SceneObject* o, Color colour, float intensity);
// A perspective camera: field of view in degrees, clip planes in metres.
void camera(SceneObject* o, float fov, float near_clip, float far_clip);
// A particle emitter of the named style ("Spark", "Smoke", "Fire", "Rain", "muzzle"...).
void particles(SceneObject* o, const std::string& style, Color colour, bool loop);
// A sound source playing the named generated clip.
void audio_source(SceneObject* o, const std::string& clip, bool loop = false,
                  bool play_on_start = false);

}  // namespace content::parts
