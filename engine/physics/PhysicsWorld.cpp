#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/internal/Impl.h"

namespace engine {

using physics_internal::Impl;
using physics_internal::QueryFilter;

namespace {
// Casts longer than this (metres) are cut: "infinite" rays still end inside the float range.
constexpr float kFarthest = 100000.0f;

bool cast_length(Vec3 dir, float max_distance, Vec3& unit, float& length) {
  float len = glm::length(dir);
  if (!(len > 1e-9f) || !(max_distance > 0)) return false;
  unit = dir / len;
  length = std::min(max_distance, kFarthest);
  return true;
}
}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  impl_ = std::make_unique<Impl>(world, *this);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(Vec3 g) {
  gravity_ = g;
  impl_->dynamics.setGravity(physics_internal::bt(g));
  for (auto& b : impl_->bodies) b->settings_dirty = true;
}

void PhysicsWorld::physics_step(World&, float step_seconds) {
  Impl& m = *impl_;
  m.step_seconds = step_seconds;
  m.sync_structure();
  m.sync_transforms();
  m.apply_body_inputs();
  physics_internal::run_wheels(m, step_seconds);
  for (auto& b : m.bodies) {
    if (!b->in_world) continue;
    b->pre_velocity = b->rb->getLinearVelocity();
    b->pre_angular = b->rb->getAngularVelocity();
    b->pre_com = b->rb->getCenterOfMassPosition();
  }
  m.trigger_hits.clear();
  m.dynamics.stepSimulation(step_seconds, 0, step_seconds);
  ++step_count_;
  m.write_back();
  m.gather_and_deliver();
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float max_distance,
                                                LayerMask mask, bool hit_triggers) {
  Vec3 unit;
  float length;
  if (!cast_length(dir, max_distance, unit, length)) return std::nullopt;
  impl_->sync_structure();
  QueryFilter f;
  f.mask = mask;
  f.hit_triggers = hit_triggers;
  auto hit = impl_->ray_closest(origin, origin + unit * length, f);
  if (!hit) return std::nullopt;
  return impl_->to_hit(*hit, length);
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vec3 origin, Vec3 dir, float max_distance,
                                                  LayerMask mask, bool hit_triggers) {
  std::vector<RaycastHit> out;
  Vec3 unit;
  float length;
  if (!cast_length(dir, max_distance, unit, length)) return out;
  impl_->sync_structure();
  QueryFilter f;
  f.mask = mask;
  f.hit_triggers = hit_triggers;
  for (const auto& h : impl_->ray_all(origin, origin + unit * length, f))
    out.push_back(impl_->to_hit(h, length));
  return out;
}

std::optional<RaycastHit> PhysicsWorld::linecast(Vec3 a, Vec3 b, LayerMask mask,
                                                 bool hit_triggers) {
  float len = glm::length(b - a);
  if (!(len > 1e-9f)) return std::nullopt;
  return raycast(a, b - a, len, mask, hit_triggers);
}

std::optional<RaycastHit> PhysicsWorld::sphere_cast(Vec3 origin, float radius, Vec3 dir,
                                                    float max_distance, LayerMask mask,
                                                    bool hit_triggers) {
  Vec3 unit;
  float length;
  if (!cast_length(dir, max_distance, unit, length) || !(radius > 0)) return std::nullopt;
  impl_->sync_structure();
  QueryFilter f;
  f.mask = mask;
  f.hit_triggers = hit_triggers;
  btSphereShape sphere(radius);
  btTransform from, to;
  from.setIdentity();
  to.setIdentity();
  from.setOrigin(physics_internal::bt(origin));
  to.setOrigin(physics_internal::bt(origin + unit * length));
  auto hit = impl_->sweep(sphere, from, to, f);
  if (!hit) return std::nullopt;
  return impl_->to_hit(*hit, length);
}

std::vector<Collider*> PhysicsWorld::overlap_box(Vec3 centre, Vec3 half_extents, Quat rotation,
                                                 LayerMask mask, bool hit_triggers) {
  std::vector<Collider*> out;
  Vec3 half = glm::abs(half_extents);
  if (!(half.x > 0 && half.y > 0 && half.z > 0)) return out;
  impl_->sync_structure();
  QueryFilter f;
  f.mask = mask;
  f.hit_triggers = hit_triggers;
  btBoxShape box(physics_internal::bt(half));
  box.setMargin(0);
  for (physics_internal::ColliderRec* r :
       impl_->overlapping(box, physics_internal::bt_pose(centre, rotation), f))
    out.push_back(r->collider);
  return out;
}

void register_physics_components() {
  auto& r = ComponentRegistry::instance();
  r.add<RigidBody>();
  r.add<BoxCollider>();
  r.add<SphereCollider>();
  r.add<CapsuleCollider>();
  r.add<MeshCollider>();
  r.add<WheelCollider>();
  r.add<CharacterController>();
  r.add<HingeJoint>();
  r.add<Ragdoll>();
}

PhysicsWorld* install_physics(World& world) {
  if (auto* existing = world.system<PhysicsWorld>()) return existing;
  register_physics_components();
  PhysicsWorld* pw = world.add_system(std::make_unique<PhysicsWorld>(world));
  // Parts attached before the facility existed join now.
  Impl& m = pw->impl();
  for (SceneObject* o : world.objects()) {
    if (!o) continue;
    for (auto& c : o->components()) {
      if (!c->attached()) continue;
      if (auto* b = dynamic_cast<RigidBody*>(c.get())) m.add_body(b);
      if (auto* col = dynamic_cast<Collider*>(c.get())) m.add_collider(col);
      if (auto* j = dynamic_cast<HingeJoint*>(c.get())) m.add_joint(j);
      if (auto* w = dynamic_cast<WheelCollider*>(c.get())) m.add_wheel(w);
    }
  }
  return pw;
}

}  // namespace engine
