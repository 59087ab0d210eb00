/*
 * Runs the physics step and answers spatial queries on top of the shared Impl, which holds the
 * simulation and its records. A step brings outside changes in, simulates once, writes poses back
 * and then delivers callbacks, in that order. Casts turn their input into a unit direction and a
 * capped length, collect raw hits from Impl and pass them through one rule for colliders around
 * the start. install_physics creates the system and enrols components that were attached earlier.
 */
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
using physics_internal::QueryHit;

namespace {
// Casts longer than this (metres) are cut: "infinite" rays still end inside the float range.
constexpr float kFarthest = 100000.0f;

bool cast_length(Vec3 dir, float max_distance, Vec3& unit, float& length) {
  float len = glm::length(dir);
  // Written as negated comparisons so that NaN fails too. On failure the outputs stay unset, so
  // callers must return at once. A direction of (0, 0, 5) with infinite distance gives (0, 0, 1)
  // and 100000.
  if (!(len > 1e-9f) || !(max_distance > 0)) return false;
  unit = dir / len;
  length = std::min(max_distance, kFarthest);
  return true;
}
}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  // Built in the constructor body, when the other members, gravity_ included, already have their
  // values.
  impl_ = std::make_unique<Impl>(world, *this);
}

// Defined here because the header only forward-declares Impl, and unique_ptr needs the complete
// type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(Vec3 g) {
  if (!input_check_.accept(is_finite(g), &world_, "physics", "world", "set_gravity")) return;
  gravity_ = g;
  impl_->dynamics.setGravity(physics_internal::bt(g));
  // Bullet keeps gravity in each rigid body as well as in the world, so every body is marked,
  // including those outside the world at the moment.
  for (auto& b : impl_->bodies) b->settings_dirty = true;
}

void PhysicsWorld::physics_step(World&, float step_seconds) {
  Impl& m = *impl_;
  m.step_seconds = step_seconds;
  // Structure, transforms and body inputs go in before the wheels run, so the wheels work on this
  // step's state.
  m.sync_structure();
  m.sync_transforms();
  m.apply_body_inputs();
  physics_internal::run_wheels(m, step_seconds);
  for (auto& b : m.bodies) {
    if (!b->in_world) continue;
    // Saved after the wheels and before the solver changes anything, since contacts report
    // velocities as they were just before the step.
    b->pre_velocity = b->rb->getLinearVelocity();
    b->pre_angular = b->rb->getAngularVelocity();
    b->pre_com = b->rb->getCenterOfMassPosition();
  }
  // Emptied before simulating so that hits from the previous step are not carried into this one.
  m.trigger_hits.clear();
  // Zero substeps makes Bullet advance exactly once by the given time, with no leftover time
  // accumulated and no interpolation between steps.
  m.dynamics.stepSimulation(step_seconds, 0, step_seconds);
  ++step_count_;
  // Poses are written back before delivery, so callbacks see objects where this step left them.
  m.write_back();
  m.gather_and_deliver();
}

// ---- Queries ---------------------------------------------------------------------------
//
// A cast starts inside a collider when its start point (a ray) or its sphere overlaps it
// by more than these depths; hits of such a collider at the very start are left out,
// or, when the caller asks, it is reported first at distance 0.

namespace {
constexpr float kInsideDepth = 0.001f;  // metres a swept sphere must overlap a collider
constexpr float kPointProbe = 0.005f;   // metres: a ray's start is tested as a sphere this big
// Compared with fraction * length, so it is a real distance: a fraction of 0.0005 is at the start
// on a 10 m cast (0.005 m) but not on a 100 m one (0.05 m).
constexpr float kAtStart = 0.01f;  // metres from the start within which a hit is "at the start"
}  // namespace

std::vector<QueryHit> PhysicsWorld::start_overlaps(Vec3 origin, float radius,
                                                   const QueryFilter& f) {
  // A ray's start point lies inside when a small sphere round it sinks in deeper than itself.
  return radius > 0 ? impl_->starts_inside(origin, radius, kInsideDepth, f)
                    : impl_->starts_inside(origin, kPointProbe, kPointProbe, f);
}

std::vector<RaycastHit> PhysicsWorld::apply_start_rule(std::vector<QueryHit> hits, Vec3 origin,
                                                       float radius, float length,
                                                       const QueryFilter& f, StartInside start,
                                                       Vec3 unit) {
  std::vector<QueryHit> inside;
  // The overlap test runs only when its answer can matter. Under Skip with no hit near the start,
  // `inside` stays empty and every hit passes through.
  const bool near_start = std::any_of(
      hits.begin(), hits.end(), [&](const QueryHit& h) { return h.fraction * length < kAtStart; });
  if (start == StartInside::Report || near_start) inside = start_overlaps(origin, radius, f);
  auto is_inside = [&](const QueryHit& h) {
    return std::any_of(inside.begin(), inside.end(),
                       [&](const QueryHit& o) { return o.rec == h.rec; });
  };
  std::vector<RaycastHit> out;
  if (start == StartInside::Report)
    for (const QueryHit& h : inside) {
      RaycastHit r = impl_->to_hit(h, length);
      // A usable normal has length 1; a start overlap may come without one, and then the normal
      // faces back along the cast.
      if (glm::length(h.normal) < 0.5f) r.normal = -unit;
      out.push_back(r);
    }
  for (const QueryHit& h : hits) {
    // Under Report a surrounding collider is already in the list, so all its cast hits are
    // dropped. Under Skip only its hits at the start go, and one it gives farther along remains.
    if (is_inside(h) && (start == StartInside::Report || h.fraction * length < kAtStart)) continue;
    out.push_back(impl_->to_hit(h, length));
  }
  return out;
}

size_t PhysicsWorld::body_count() const {
  return impl_->bodies.size();
}
RigidBody* PhysicsWorld::body(size_t index) const {
  // An index past the end gives null, which covers a loop whose count shrank while it ran.
  return index < impl_->bodies.size() ? impl_->bodies[index]->body : nullptr;
}
size_t PhysicsWorld::controller_count() const {
  return impl_->controllers.size();
}
CharacterController* PhysicsWorld::controller(size_t index) const {
  return index < impl_->controllers.size() ? impl_->controllers[index] : nullptr;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float max_distance,
                                                LayerMask mask, bool hit_triggers,
                                                StartInside start) {
  Vec3 unit;
  float length;
  if (!cast_length(dir, max_distance, unit, length)) return std::nullopt;
  impl_->sync_structure();
  QueryFilter f;
  f.mask = mask;
  f.hit_triggers = hit_triggers;
  auto hit = impl_->ray_closest(origin, origin + unit * length, f);
  // The common answer: a hit clear of the start needs no more.
  if (start == StartInside::Skip && (!hit || hit->fraction * length >= kAtStart)) {
    if (!hit) return std::nullopt;
    return impl_->to_hit(*hit, length);
  }
  // The closest hit may be one the start rule removes, or the caller wants surrounding colliders,
  // so all hits are collected and the first survivor is the answer.
  auto all = apply_start_rule(impl_->ray_all(origin, origin + unit * length, f), origin, 0, length,
                              f, start, unit);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vec3 origin, Vec3 dir, float max_distance,
                                                  LayerMask mask, bool hit_triggers,
                                                  StartInside start) {
  Vec3 unit;
  float length;
  if (!cast_length(dir, max_distance, unit, length)) return {};
  impl_->sync_structure();
  QueryFilter f;
  f.mask = mask;
  f.hit_triggers = hit_triggers;
  return apply_start_rule(impl_->ray_all(origin, origin + unit * length, f), origin, 0, length, f,
                          start, unit);
}

std::optional<RaycastHit> PhysicsWorld::linecast(Vec3 a, Vec3 b, LayerMask mask, bool hit_triggers,
                                                 StartInside start) {
  float len = glm::length(b - a);
  // Two points that coincide give no direction, so there is no hit.
  if (!(len > 1e-9f)) return std::nullopt;
  // The unnormalised difference is enough, since raycast scales it itself; passing its length as
  // the limit stops the ray at b.
  return raycast(a, b - a, len, mask, hit_triggers, start);
}

std::optional<RaycastHit> PhysicsWorld::sphere_cast(Vec3 origin, float radius, Vec3 dir,
                                                    float max_distance, LayerMask mask,
                                                    bool hit_triggers, StartInside start) {
  // Sweeps for all hits because the nearest may be dropped by the start rule. Under Report the
  // front is a collider around the start, if there is one.
  auto all = sphere_cast_all(origin, radius, dir, max_distance, mask, hit_triggers, start);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::vector<RaycastHit> PhysicsWorld::sphere_cast_all(Vec3 origin, float radius, Vec3 dir,
                                                      float max_distance, LayerMask mask,
                                                      bool hit_triggers, StartInside start) {
  Vec3 unit;
  float length;
  // The radius must be positive: further down, a radius of 0 tells start_overlaps that the cast is
  // a ray.
  if (!cast_length(dir, max_distance, unit, length) || !(radius > 0)) return {};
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
  return apply_start_rule(impl_->sweep_all(sphere, from, to, f), origin, radius, length, f, start,
                          unit);
}

std::vector<Collider*> PhysicsWorld::overlap_box(Vec3 centre, Vec3 half_extents, Quat rotation,
                                                 LayerMask mask, bool hit_triggers) {
  std::vector<Collider*> out;
  // Negative extents count by their size, so (-1, 2, 1) is the same box as (1, 2, 1). A zero or
  // NaN extent returns an empty list.
  Vec3 half = glm::abs(half_extents);
  if (!(half.x > 0 && half.y > 0 && half.z > 0)) return out;
  impl_->sync_structure();
  QueryFilter f;
  f.mask = mask;
  f.hit_triggers = hit_triggers;
  btBoxShape box(physics_internal::bt(half));
  // Bullet gives shapes a collision margin by default; the query box is meant to end at its given
  // extents.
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
  // A second call returns the existing system without scanning again, so components are not
  // enrolled twice.
  if (auto* existing = world.system<PhysicsWorld>()) return existing;
  register_physics_components();
  // The system must exist before the scan, which enrols components through its Impl.
  PhysicsWorld* pw = world.add_system(std::make_unique<PhysicsWorld>(world));
  // Parts attached before the facility existed join now.
  Impl& m = pw->impl();
  for (SceneObject* o : world.objects()) {
    if (!o) continue;
    for (auto& c : o->components()) {
      // Unattached components are passed over; they enrol themselves through on_attach when their
      // time comes.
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
