#pragma once
// The physics facility: rigid bodies, colliders, triggers, queries, wheels,
// character controllers and joints, simulated by Bullet.
//
// Each physics step it takes teleports (objects moved by transform) into the
// simulation, runs the wheels, steps once by the step length, writes the
// dynamic bodies' poses back to their objects and then delivers contact and
// trigger callbacks (begin/enter, stay, end/exit) to the behaviours on each
// collider's object and on its body's object, disabled ones included, never to
// objects that are inactive in the hierarchy.
//
// Rules picked where the game leaves room:
// - A pair reports only when one side has a body or is a character controller.
// - A collider created, enabled, activated or teleported onto others that are
//   already there reports enter on the next step.
// - Disabling, deactivating or destroying either side reports exit at once.
// - Queries skip triggers unless asked, and skip the "Ignore Raycast" layer by default.
// - Queries skip what their start lies inside unless asked (StartInside::Report).
// - Nothing is thrown out of an overlap: deep overlaps are pushed apart by position, a
//   kinematic body moved faster than 50 m/s between steps (put somewhere, or brought back
//   into the world) pushes nothing with the jump, and a body handed from kinematic to the
//   simulation keeps at most that speed.
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/InputCheck.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class World;
class Collider;
class RigidBody;
class CharacterController;

namespace physics_internal {
struct Impl;
struct QueryFilter;
struct QueryHit;
}  // namespace physics_internal

// Whether a query reports the colliders its start lies inside (at distance 0).
// A character casting from its own middle, or a car probing ahead from just
// past its bumper, starts inside itself: by default that is left out, and the
// first thing met beyond answers.
enum class StartInside { Skip, Report };

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  const char* name() const override { return "physics"; }
  void physics_step(World& world, float step_seconds) override;

  Vec3 gravity() const { return gravity_; }
  void set_gravity(Vec3 g);  // m/s²

  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Nearest hit along `dir` (need not be unit) within `max_distance` metres.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 dir, float max_distance = kInfinity,
                                    LayerMask mask = Layers::default_query_mask(),
                                    bool hit_triggers = false,
                                    StartInside start = StartInside::Skip);
  // Every hit, nearest first.
  std::vector<RaycastHit> raycast_all(Vec3 origin, Vec3 dir, float max_distance = kInfinity,
                                      LayerMask mask = Layers::default_query_mask(),
                                      bool hit_triggers = false,
                                      StartInside start = StartInside::Skip);
  // Nearest hit on the segment from a to b.
  std::optional<RaycastHit> linecast(Vec3 a, Vec3 b, LayerMask mask = Layers::default_query_mask(),
                                     bool hit_triggers = false,
                                     StartInside start = StartInside::Skip);
  // Nearest hit of a sphere of `radius` swept along `dir`.
  std::optional<RaycastHit> sphere_cast(Vec3 origin, float radius, Vec3 dir,
                                        float max_distance = kInfinity,
                                        LayerMask mask = Layers::default_query_mask(),
                                        bool hit_triggers = false,
                                        StartInside start = StartInside::Skip);
  // Every collider the swept sphere meets, nearest first, each once.
  std::vector<RaycastHit> sphere_cast_all(Vec3 origin, float radius, Vec3 dir,
                                          float max_distance = kInfinity,
                                          LayerMask mask = Layers::default_query_mask(),
                                          bool hit_triggers = false,
                                          StartInside start = StartInside::Skip);

  // Every collider a box overlaps, once each: `half_extents` metres each way from
  // `centre`, turned by `rotation`. Touching, or pressing in by less than 5 mm, does not
  // count.
  std::vector<Collider*> overlap_box(Vec3 centre, Vec3 half_extents,
                                     Quat rotation = Quat(1, 0, 0, 0),
                                     LayerMask mask = Layers::default_query_mask(),
                                     bool hit_triggers = false);

  // Steps the simulation has run.
  uint64_t step_count() const { return step_count_; }

  // Every rigid body and character controller attached to an object in the world, live or
  // not, in no particular order: passes over all of them need not scan the objects. Adding or
  // removing one (a scene load, a destroy) changes the order.
  size_t body_count() const;
  RigidBody* body(size_t index) const;
  size_t controller_count() const;
  CharacterController* controller(size_t index) const;

  physics_internal::Impl& impl() { return *impl_; }

 private:
  std::vector<physics_internal::QueryHit> start_overlaps(Vec3 origin, float radius,
                                                         const physics_internal::QueryFilter& f);
  // Hits in order with the colliders the cast starts inside left out, or put first.
  std::vector<RaycastHit> apply_start_rule(std::vector<physics_internal::QueryHit> hits,
                                           Vec3 origin, float radius, float length,
                                           const physics_internal::QueryFilter& f,
                                           StartInside start, Vec3 unit);

  World& world_;
  Vec3 gravity_{0, -9.81f, 0};
  InputCheck input_check_;
  uint64_t step_count_ = 0;
  std::unique_ptr<physics_internal::Impl> impl_;
};

// Adds the physics facility to the world (once) and registers the physics
// component types for scene files.
PhysicsWorld* install_physics(World& world);
void register_physics_components();

}  // namespace engine
