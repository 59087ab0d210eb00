#pragma once
// The engine parts that content puts on objects, in the few shapes the city
// and the templates use: marker renderers, box visuals, colliders, bodies,
// lights, cameras, particles and sound sources.
//
// Looks are shared: every box of one size and every surface of one colour use
// one Mesh and one Material for the whole process, so the renderer draws
// repeated street furniture, cars and people in a few instanced batches.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {
class AudioClip;
class Camera;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Texture;
class World;
}  // namespace engine

namespace content::parts {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

// ---- Shared looks ----------------------------------------------------------------
// One material per colour and shader name ("lit", "unlit", "emissive", "transparent").
std::shared_ptr<engine::Material> shared_material(Color colour, const std::string& shader = "lit");
// One box mesh per size and centre (metres, local).
std::shared_ptr<engine::Mesh> shared_box(Vec3 size, Vec3 centre = {0, 0, 0});

// Many boxes (size, centre) in one mesh, made once per `name` and shared
// (road markings, railings).
struct BoxPiece {
  Vec3 size;
  Vec3 centre;
};
std::shared_ptr<engine::Mesh> shared_merged_boxes(const std::string& name,
                                                  const std::vector<BoxPiece>& pieces);
// A building front: rows of windows on a wall, tiling once per storey and bay.
std::shared_ptr<engine::Texture> facade_texture();

// ---- Renderers -----------------------------------------------------------------------
// A camera-cullable marker that draws nothing: its mesh has the bounds of a
// box of `size` but no area, so the object receives visibility reports at no
// drawing cost.
engine::MeshRenderer* marker_renderer(SceneObject* o, Vec3 size);
// A coloured box mesh of `size` centred at `centre` (local).
engine::MeshRenderer* box_visual(SceneObject* o, Vec3 size, Vec3 centre, Color colour,
                                 const std::string& shader = "lit");
// A box whose faces repeat `texture` once every `tile` metres (building fronts).
engine::MeshRenderer* tiled_box_visual(SceneObject* o, Vec3 size, Vec3 centre, Color colour,
                                       const std::shared_ptr<engine::Texture>& texture,
                                       engine::Vec2 tile);
// A cylinder mesh along local y (wheels lie on their side through the object's rotation).
// A renderer of a shared mesh in one colour.
engine::MeshRenderer* mesh_visual(SceneObject* o, std::shared_ptr<engine::Mesh> mesh, Color colour,
                                  const std::string& shader = "lit");
engine::MeshRenderer* cylinder_visual(SceneObject* o, float radius, float height, Color colour);

// ---- Physics ---------------------------------------------------------------------------
// `enabled` false: present but off (ragdoll bones until death).
void box_collider(SceneObject* o, Vec3 size, Vec3 centre = {0, 0, 0}, bool trigger = false,
                  bool enabled = true);
void sphere_collider(SceneObject* o, float radius, bool trigger = false);
void capsule_collider(SceneObject* o, float radius, float height, Vec3 centre);
void wheel_collider(SceneObject* o, float radius);
// A capsule character controller standing on the object's origin.
void character_controller(SceneObject* o, float radius, float height, Vec3 centre);
void rigid_body(SceneObject* o, float mass, bool kinematic = false, bool gravity = true);

// ---- Animation -------------------------------------------------------------------------
// The humanoid skeleton over bone objects already named after the humanoid bones.
void skeleton(SceneObject* root);

// ---- Lights and cameras ----------------------------------------------------------------
// `on` false: the light is there but switched off (its component disabled)
// until the game turns it on, so it takes none of the frame's light slots.
engine::Light* point_light(SceneObject* o, Color colour, float range, float intensity,
                           bool on = true);
// `angle`: degrees, full cone.
engine::Light* spot_light(SceneObject* o, Color colour, float range, float intensity, float angle,
                          bool on = true);
engine::Light* directional_light(SceneObject* o, Color colour, float intensity);
// A street lamp's warm pool of light, a soft disc `size` metres across laid
// `distance` metres along the object's forward (the lamp's object faces down).
void light_pool_projector(SceneObject* o, float distance, float size);
// A perspective camera: field of view in degrees, clip planes in metres, the layers it sees.
engine::Camera* camera(SceneObject* o, float fov, float near_clip, float far_clip,
                       engine::LayerMask mask = engine::LayerMask::all());

// ---- Effects and sound -----------------------------------------------------------------
// A particle emitter of the named style: "Spark", "Blood", "Smoke", "Fire",
// "Explosion", "SkidSmoke", "CrashSpark", "Splash", "Rain", "muzzle" or
// "Halo". Null (logged) for an unknown style.
engine::ParticleSystem* particles(SceneObject* o, const std::string& style, Color colour,
                                  bool loop);
// The named generated clip, made once and shared; null for an unknown name.
std::shared_ptr<engine::AudioClip> sound_clip(const std::string& name);
// A sound source playing the named generated clip.
void audio_source(SceneObject* o, const std::string& clip, bool loop = false,
                  bool play_on_start = false);

// ---- The look of the world -----------------------------------------------------------
// Daylight fog, ambient light and the sky, when the world draws (no-op otherwise).
void apply_daylight_look(engine::World& world);

}  // namespace content::parts
