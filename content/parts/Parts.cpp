/*
 * Fits scene objects with ready-made components: visuals, lights, cameras, particles, physics
 * shapes and sound, and sets the daylight look of a world. Helpers given an object put the
 * component on it and fill it in from their arguments. Many looks and all sounds come from
 * function-local caches that live as long as the process, keyed by rounded sizes and colours or by
 * name, so many objects hold the same mesh, material or clip. Changing one of those through a
 * single object therefore changes it for all its users.
 */
#include "content/parts/Parts.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "content/sound/SoundSynth.h"

#include "engine/anim/Skeleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace content::parts {

namespace {

// Keys of the shared-look caches: values rounded to a millimetre (or a
// thousandth of a colour step) so that equal-looking parts share.
using Key = std::array<int, 8>;
// Both 0.5 and 0.5004 become 500, so the caches treat them as equal.
int q(float v) {
  return static_cast<int>(std::lround(v * 1000));
}

std::shared_ptr<engine::Mesh> degenerate_box(Vec3 size) {
  // Two opposite corners joined by a triangle of no area: bounds, no pixels.
  Vec3 h = size * 0.5f;
  auto m = engine::Mesh::from_arrays({-h, h}, {{0, 1, 0}, {0, 1, 0}}, {}, {}, {0, 1, 1});
  if (m) m->name = "marker";
  return m;
}

}  // namespace

// The material is cached by colour, alpha included, and shader name. The first request fixes the
// exact colour; later ones that round to the same thousandths get that material back.
std::shared_ptr<engine::Material> shared_material(Color colour, const std::string& shader) {
  static std::map<std::pair<Key, std::string>, std::shared_ptr<engine::Material>> cache;
  auto key = std::make_pair(Key{q(colour.r), q(colour.g), q(colour.b), q(colour.a)}, shader);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto m = engine::Material::create("Paint_" + std::to_string(cache.size()), shader);
  m->color = colour;
  if (shader == "emissive") m->set_color("_EmissionColor", colour);
  cache[key] = m;
  return m;
}

// The offset is baked into the vertices, because the renderer sits on the object itself and has no
// transform of its own to shift the box. That is why the centre is part of the key: one size at
// two centres needs two meshes.
std::shared_ptr<engine::Mesh> shared_box(Vec3 size, Vec3 centre) {
  static std::map<Key, std::shared_ptr<engine::Mesh>> cache;
  Key key{q(size.x), q(size.y), q(size.z), q(centre.x), q(centre.y), q(centre.z), 0, 0};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::shared_ptr<engine::Mesh> m = engine::Mesh::box(size);
  if (centre != Vec3(0)) {
    std::vector<Vec3> p = m->positions();
    for (Vec3& v : p) v += centre;
    m->set_arrays(std::move(p), m->normals(), m->uvs(), m->colours(), m->indices());
  }
  cache[key] = m;
  return m;
}

// The name alone is the key. Once a mesh exists under it the pieces are not looked at again, so a
// name must always stand for the same set of boxes.
std::shared_ptr<engine::Mesh> shared_merged_boxes(const std::string& name,
                                                  const std::vector<BoxPiece>& pieces) {
  static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
  // The lookup makes an empty entry that is filled through this reference below. If no mesh could
  // be made it stays null, and the next call tries again.
  auto& mesh = cache[name];
  if (mesh) return mesh;
  std::vector<Vec3> p, n;
  std::vector<engine::Vec2> uv;
  std::vector<uint32_t> idx;
  for (const BoxPiece& piece : pieces) {
    std::shared_ptr<engine::Mesh> box = engine::Mesh::box(piece.size);
    // Each box numbers its vertices from 0, so its indices are shifted by the vertices already
    // merged: after a first box of 24, index 5 of the second becomes 29. The base must be read
    // before this box's vertices go in.
    const uint32_t base = static_cast<uint32_t>(p.size());
    for (const Vec3& v : box->positions()) p.push_back(v + piece.centre);
    n.insert(n.end(), box->normals().begin(), box->normals().end());
    uv.insert(uv.end(), box->uvs().begin(), box->uvs().end());
    for (uint32_t i : box->indices()) idx.push_back(base + i);
  }
  mesh = engine::Mesh::from_arrays(std::move(p), std::move(n), std::move(uv), {}, std::move(idx));
  if (mesh) mesh->name = name;
  return mesh;
}

std::shared_ptr<engine::Texture> facade_texture() {
  static std::shared_ptr<engine::Texture> tex;
  if (tex) return tex;
  // One storey of one bay: wall round a window with a sill; light wall, dark glass.
  const int w = 32, h = 32;
  tex = engine::Texture::create(w, h);
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows bottom up: the fronts' uv rise with the storeys.
      uint8_t* c = &px[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
      // Here y counts from the top: the window covers rows 8 to 23 and the sill rows 24 and 25
      // just below it. The write position above flips the row, so y = 0 lands in row 31 of the
      // buffer.
      bool glass = x >= 7 && x < 25 && y >= 8 && y < 24;
      bool frame = glass && (x == 16 || y == 15);
      bool sill = x >= 6 && x < 26 && y >= 24 && y < 26;
      uint8_t v = 255;
      if (sill) v = 200;
      uint8_t r = v, g = v, b = v;
      if (glass) {
        // Glass darker towards the top, reflecting the sky a little.
        r = static_cast<uint8_t>(70 + y * 2);
        g = static_cast<uint8_t>(85 + y * 2);
        b = static_cast<uint8_t>(105 + y * 2);
      }
      if (frame) r = g = b = 150;
      c[0] = r;
      c[1] = g;
      c[2] = b;
      c[3] = 255;
    }
  tex->update(px.data());
  // The uv of tiled_box_visual run past 1, one unit per tile; without repeating, a wall could not
  // show a window in every bay and storey.
  tex->wrap = engine::TextureWrap::Repeat;
  tex->name = "Facade";
  return tex;
}

engine::MeshRenderer* mesh_visual(SceneObject* o, std::shared_ptr<engine::Mesh> mesh, Color colour,
                                  const std::string& shader) {
  auto* r = o->add_component<engine::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->set_shared_material(shared_material(colour, shader));
  return r;
}

engine::MeshRenderer* marker_renderer(SceneObject* o, Vec3 size) {
  static std::map<Key, std::shared_ptr<engine::Mesh>> cache;
  Key key{q(size.x), q(size.y), q(size.z), 0, 0, 0, 0, 0};
  auto& mesh = cache[key];
  if (!mesh) mesh = degenerate_box(size);
  auto* r = o->add_component<engine::MeshRenderer>();
  r->mesh = mesh;
  r->set_shared_material(shared_material({1, 1, 1, 1}, "unlit"));
  return r;
}

engine::MeshRenderer* box_visual(SceneObject* o, Vec3 size, Vec3 centre, Color colour,
                                 const std::string& shader) {
  auto* r = o->add_component<engine::MeshRenderer>();
  r->mesh = shared_box(size, centre);
  r->set_shared_material(shared_material(colour, shader));
  return r;
}

// The mesh is made anew on each call, since its uv depend on both size and tile; only the material
// is shared.
engine::MeshRenderer* tiled_box_visual(SceneObject* o, Vec3 size, Vec3 centre, Color colour,
                                       const std::shared_ptr<engine::Texture>& texture,
                                       engine::Vec2 tile) {
  std::shared_ptr<engine::Mesh> box = engine::Mesh::box(size);
  std::vector<Vec3> p = box->positions();
  std::vector<engine::Vec2> uv = box->uvs();
  const std::vector<Vec3>& n = box->normals();
  for (size_t i = 0; i < p.size(); ++i) {
    p[i] += centre;
    Vec3 a = glm::abs(n[i]);
    // Top and bottom faces: 0.02 of 32 texels is 0.64, inside the first texel, which is wall and
    // not glass.
    if (a.y > 0.5f) {
      uv[i] = {0.02f, 0.02f};  // roofs and floors take the plain wall colour
      continue;
    }
    // A face looking along z is as wide as the box in x, and one looking along x as wide as the
    // box in z. On a 12 m front with 4 m tiles, a corner with u = 1 gets 3, so three bays. Neither
    // part of tile may be zero.
    float across = a.z > 0.5f ? size.x : size.z;
    // Storeys count up from the street, so baked light finds the foot of every wall at v = 0.
    uv[i] = {uv[i].x * across / tile.x, (1 - uv[i].y) * size.y / tile.y};
  }
  auto mesh = engine::Mesh::from_arrays(std::move(p), n, std::move(uv), {}, box->indices());
  auto* r = o->add_component<engine::MeshRenderer>();
  r->mesh = mesh;
  // One material per colour and texture.
  static std::map<std::pair<Key, uint64_t>, std::shared_ptr<engine::Material>> cache;
  auto key = std::make_pair(Key{q(colour.r), q(colour.g), q(colour.b), 0, 0, 0, 0, 0},
                            texture ? texture->id() : 0);
  auto& m = cache[key];
  if (!m) {
    // The lookup above has already inserted the entry, so the size counts it and the first name is
    // Facade_1.
    m = engine::Material::create("Facade_" + std::to_string(cache.size()), "lit");
    m->color = colour;
    m->set_main_texture(texture);
  }
  r->set_shared_material(m);
  return r;
}

engine::MeshRenderer* cylinder_visual(SceneObject* o, float radius, float height, Color colour) {
  static std::map<Key, std::shared_ptr<engine::Mesh>> cache;
  // The last argument of Mesh::cylinder is the same for every call, so the key needs just radius
  // and height.
  auto& mesh = cache[Key{q(radius), q(height), 0, 0, 0, 0, 0, 0}];
  if (!mesh) mesh = engine::Mesh::cylinder(radius, height, 12);
  auto* r = o->add_component<engine::MeshRenderer>();
  r->mesh = mesh;
  r->set_shared_material(shared_material(colour));
  return r;
}

namespace {
engine::Light* light(SceneObject* o, engine::LightType type, Color colour, float range,
                     float intensity, bool on) {
  auto* l = o->add_component<engine::Light>();
  l->type = type;
  l->color = colour;
  l->range = range;
  l->intensity = intensity;
  // A light made off is added disabled rather than left out, so its owner can switch it on later.
  if (!on) l->set_enabled(false);
  return l;
}
}  // namespace

engine::Light* point_light(SceneObject* o, Color colour, float range, float intensity, bool on) {
  return light(o, engine::LightType::Point, colour, range, intensity, on);
}

engine::Light* spot_light(SceneObject* o, Color colour, float range, float intensity, float angle,
                          bool on) {
  engine::Light* l = light(o, engine::LightType::Spot, colour, range, intensity, on);
  l->spot_angle = angle;
  return l;
}

engine::Light* directional_light(SceneObject* o, Color colour, float intensity) {
  return light(o, engine::LightType::Directional, colour, 0, intensity, true);
}

engine::Camera* camera(SceneObject* o, float fov, float near_clip, float far_clip,
                       engine::LayerMask mask) {
  auto* c = o->add_component<engine::Camera>();
  c->field_of_view = fov;
  c->near_clip = near_clip;
  c->far_clip = far_clip;
  c->culling_mask = mask;
  return c;
}

namespace {

// How each effect moves: rates per second, lifetimes in seconds, speeds in
// metres per second, sizes in metres, spread in degrees, gravity in m/s²,
// duration in seconds of emission for one-shot effects.
struct ParticleStyle {
  // The rows of kStyles fill these fields by position, so a field added or moved here must be
  // added or moved in every row.
  const char* name;
  float rate, lifetime, speed, size, end_size, spread, gravity, duration;
  bool on_awake;  // plays as soon as it appears (else whoever owns it plays it)
  bool additive;
  float end_alpha;
  Vec3 direction;
};

const ParticleStyle kStyles[] = {
    {"Spark", 90, 0.35f, 6, 0.06f, 0.02f, 60, 9.8f, 0.2f, true, true, 0, {0, 0, 1}},
    {"Blood", 70, 0.6f, 2.5f, 0.08f, 0.14f, 45, 9.8f, 0.2f, true, false, 0, {0, 0, 1}},
    {"Smoke", 8, 2.5f, 1.2f, 0.4f, 1.6f, 20, -0.4f, 5, true, false, 0, {0, 1, 0}},
    {"Fire", 24, 1.2f, 2.4f, 0.7f, 0.15f, 15, -1, 5, true, true, 0, {0, 1, 0}},
    {"Explosion", 200, 1.2f, 7, 1.2f, 3.0f, 90, 1, 0.3f, false, true, 0, {0, 1, 0}},
    {"SkidSmoke", 30, 1.6f, 0.8f, 0.5f, 1.8f, 40, -0.2f, 0.2f, false, false, 0, {0, 1, 0}},
    {"CrashSpark", 120, 0.45f, 5, 0.07f, 0.02f, 70, 9.8f, 0.2f, true, true, 0, {0, 1, 0}},
    {"Splash", 200, 1.0f, 5, 0.3f, 0.6f, 30, 9.8f, 0.2f, true, false, 0, {0, 1, 0}},
    {"Rain", 2000, 1.2f, 16, 0.025f, 0.025f, 40, 9.8f, 5, true, false, 0.5f, {0, -1, 0}},
    {"muzzle", 40, 0.06f, 1, 0.25f, 0.1f, 10, 0, 0.08f, false, true, 0, {0, 0, 1}},
    {"Halo", 6, 1.5f, 0.3f, 0.5f, 0.2f, 180, 0, 5, true, true, 0, {0, 1, 0}},
};

}  // namespace

// Styles are matched by exact name, case included. An unknown one logs a warning, adds nothing and
// returns null, so callers must check the result before using it.
engine::ParticleSystem* particles(SceneObject* o, const std::string& style, Color colour,
                                  bool loop) {
  const ParticleStyle* s = nullptr;
  for (const ParticleStyle& k : kStyles)
    if (style == k.name) s = &k;
  if (!s) {
    engine::log::warn("content: no particle style \"" + style + "\" for " + o->name());
    return nullptr;
  }
  auto* p = o->add_component<engine::ParticleSystem>();
  p->rate = s->rate;
  p->lifetime = s->lifetime;
  p->speed = s->speed;
  p->size = s->size;
  p->end_size = s->end_size;
  p->spread = s->spread;
  p->gravity = s->gravity;
  p->duration = s->duration;
  p->direction = s->direction;
  p->additive = s->additive;
  p->start_color = colour;
  p->end_color = Color(colour.r, colour.g, colour.b, s->end_alpha);
  p->looping = loop;
  p->play_on_awake = s->on_awake;
  // The name is a plain char pointer; making a string of the literal compares the text and not the
  // addresses.
  const bool rain = s->name == std::string("Rain");
  // Rain keeps about 2000 * 1.2 = 2400 drops in the air, which the usual limit of 200 would cut to
  // a few; 3000 leaves room.
  p->max_particles = rain ? 3000 : 200;
  if (rain) {
    p->velocity_stretch = 0.04f;  // streaks, not flakes
    p->follow_emitter = true;     // it rains round him at the wheel too
  }
  return p;
}

void box_collider(SceneObject* o, Vec3 size, Vec3 centre, bool trigger, bool enabled) {
  auto* c = o->add_component<engine::BoxCollider>();
  c->set_size(size);
  c->set_center(centre);
  c->set_trigger(trigger);
  c->set_enabled(enabled);
}
void sphere_collider(SceneObject* o, float radius, bool trigger) {
  auto* c = o->add_component<engine::SphereCollider>();
  c->set_radius(radius);
  c->set_trigger(trigger);
}
void capsule_collider(SceneObject* o, float radius, float height, Vec3 centre) {
  auto* c = o->add_component<engine::CapsuleCollider>();
  c->set_radius(radius);
  c->set_height(height);
  c->set_center(centre);
}
void wheel_collider(SceneObject* o, float radius) {
  auto* w = o->add_component<engine::WheelCollider>();
  w->radius = radius;
}
void character_controller(SceneObject* o, float radius, float height, Vec3 centre) {
  auto* c = o->add_component<engine::CharacterController>();
  c->set_radius(radius);
  c->set_height(height);
  c->set_center(centre);
}
void rigid_body(SceneObject* o, float mass, bool kinematic, bool gravity) {
  auto* b = o->add_component<engine::RigidBody>();
  b->set_mass(mass);
  b->set_kinematic(kinematic);
  b->set_use_gravity(gravity);
}

namespace {
// Each generated clip is made once per process and shared by every source.
std::shared_ptr<engine::AudioClip> clip_named(const std::string& name) {
  static std::map<std::string, std::shared_ptr<engine::AudioClip>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::vector<float> samples = synth_sound(name);
  std::shared_ptr<engine::AudioClip> clip;
  // A name without samples leaves the clip null. The null is cached as well, so such a name is not
  // synthesised again on each request.
  if (!samples.empty())
    clip = engine::AudioClip::from_samples(std::move(samples), kSoundRate, 1, name);
  cache[name] = clip;
  return clip;
}
}  // namespace

std::shared_ptr<engine::AudioClip> sound_clip(const std::string& name) {
  return clip_named(name);
}

void audio_source(SceneObject* o, const std::string& clip, bool loop, bool play_on_start) {
  auto* s = o->add_component<engine::AudioSource>();
  s->clip = clip_named(clip);
  s->loop = loop;
  s->play_on_awake = play_on_start;
}

void skeleton(SceneObject* root) {
  auto* s = root->add_component<engine::Skeleton>();
  // Bones come first: the rest pose is taken from the bones just assigned, so the body must stand
  // in its rest pose when this is called.
  s->assign_bones_by_name();
  s->capture_rest_pose();
}

void light_pool_projector(SceneObject* o, float distance, float size) {
  // One glow material serves all projectors; distance and size belong to each.
  static std::shared_ptr<engine::Material> glow;
  if (!glow) {
    glow = engine::Material::create("LampPool", "transparent");
    glow->color = {1, 0.8f, 0.5f, 0.32f};
  }
  auto* p = o->add_component<engine::Projector>();
  p->material = glow;
  p->distance = distance;
  p->size = size;
}

void apply_daylight_look(engine::World& world) {
  auto* render = world.system<engine::RenderSystem>();
  // Without a render system there is nothing to set, and that is no error.
  if (!render) return;
  engine::RenderSettings& r = render->settings();
  r.fog = true;
  r.fog_color = {0.70f, 0.76f, 0.82f, 1};
  r.fog_density = 0.0022f;
  r.ambient_color = {0.58f, 0.58f, 0.62f, 1};
  r.ambient_intensity = 1;
  // Made once and kept, so applying the look again, or to another world, reuses the same sky.
  static std::shared_ptr<engine::Material> sky;
  if (!sky) {
    sky = engine::Material::create("Sky", "sky");
    sky->color = {0.33f, 0.55f, 0.85f, 1};
    sky->set_color("_Tint", {1, 1, 1, 1});
  }
  r.sky_material = sky;
}

}  // namespace content::parts
