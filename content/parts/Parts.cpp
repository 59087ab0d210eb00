#include "content/parts/Parts.h"

#include <map>
#include <memory>

#include "content/sound/SoundSynth.h"

#include "engine/anim/Skeleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace content::parts {

void marker_renderer(SceneObject*, Vec3) {}
void box_visual(SceneObject*, Vec3, Vec3, Color) {}
void cylinder_visual(SceneObject*, float, float, Color) {}
void point_light(SceneObject*, Color, float, float) {}
void spot_light(SceneObject*, Color, float, float, float) {}
void directional_light(SceneObject*, Color, float) {}
void camera(SceneObject*, float, float, float) {}
void particles(SceneObject*, const std::string&, Color, bool) {}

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
  if (!samples.empty())
    clip = engine::AudioClip::from_samples(std::move(samples), kSoundRate, 1, name);
  cache[name] = clip;
  return clip;
}
}  // namespace

void audio_source(SceneObject* o, const std::string& clip, bool loop, bool play_on_start) {
  auto* s = o->add_component<engine::AudioSource>();
  s->clip = clip_named(clip);
  s->loop = loop;
  s->play_on_awake = play_on_start;
}

void skeleton(SceneObject* root) {
  auto* s = root->add_component<engine::Skeleton>();
  s->assign_bones_by_name();
  s->capture_rest_pose();
}

}  // namespace content::parts
