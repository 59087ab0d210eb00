#pragma once
// The physics facility's Bullet side (private to the physics library): the
// simulation records behind bodies, colliders and joints, the pair filters,
// the contact and trigger bookkeeping, and the query callbacks.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/internal/Convert.h"

namespace engine {
class World;
class PhysicsWorld;
class Collider;
class RigidBody;
class HingeJoint;
class WheelCollider;
class CharacterController;
class SceneObject;
class Component;
}  // namespace engine

namespace engine::physics_internal {

struct Impl;
struct BodyRec;
struct ColliderRec;

enum class ActorKind { Static, Trigger, Body, Controller };

// Hangs on every Bullet collision object's user pointer.
struct Actor {
  ActorKind kind = ActorKind::Static;
  Impl* impl = nullptr;
  ColliderRec* collider = nullptr;  // every kind but Body
  BodyRec* body = nullptr;          // Body; for a trigger, the body it rides on
};

struct ColliderRec {
  Impl* impl = nullptr;
  Collider* collider = nullptr;
  // The collider's object and the transform version last seen, together at the
  // front: every step checks each placed collider for movement.
  const SceneObject* obj = nullptr;
  uint64_t seen_version = 0;
  size_t index = 0;  // in Impl::colliders
  bool dirty = true;
  bool in_sim = false;
  Actor actor;
  std::unique_ptr<btCollisionObject> object;  // standalone: static, trigger, controller
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  btTransform offset;        // from the object's pose to the shape's frame
  BodyRec* owner = nullptr;  // compound this solid collider is part of
  int child_index = -1;
  // A controller known to overlap no scenery as of this scenery_version, standing
  // where its object was at transform version clear_at_version.
  uint64_t clear_of_scenery = 0;
  uint64_t clear_at_version = 0;
  Vec3 built_scale{1, 1, 1};
  btTransform local_in_body;  // shape frame relative to the body object (before the centre of mass)
  // The body the collider moves with, remembered with the chain of objects from the
  // collider's up to the body's (or to the root without one): contacts ask for it
  // every step, and it only changes when bodies come or go or that chain changes.
  bool is_controller = false;
  static constexpr int kChain = 12;
  const SceneObject* chain[kChain] = {};
  int depth = 0;  // 0: look it up again
  uint64_t body_bodies_version = 0;
  RigidBody* attached = nullptr;
  // Standalone, without a body, below an object with a character controller when
  // placed: listed in Impl::carried.
  bool carried = false;
};

struct BodyRec {
  Impl* impl = nullptr;
  RigidBody* body = nullptr;
  size_t index = 0;            // in Impl::bodies
  bool dirty = true;           // children, kind or mass changed: rebuild
  bool settings_dirty = true;  // damping, gravity, constraints...
  bool in_world = false;
  Actor actor;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // a body without solid colliders
  std::vector<ColliderRec*> children;
  uint64_t seen_version = 0;
  Vec3 com{0, 0, 0};  // local centre of mass in use
  uint32_t layer_bits = 0;
  btVector3 pre_velocity{0, 0, 0};
  btVector3 pre_angular{0, 0, 0};
  btVector3 pre_com{0, 0, 0};
  int grounded_wheels = 0;
  // A kinematic body: the step (counted from 1) at which code last moved it, 0 while it
  // rests where it was placed. A move soon after the last one continues a motion.
  uint64_t moved_at_step = 0;
};

struct JointRec {
  Impl* impl = nullptr;
  HingeJoint* joint = nullptr;
  bool dirty = true;
  std::unique_ptr<btHingeConstraint> constraint;
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
};

// Two colliders touching, the lower address first. A collider carried by a
// character (see Carried.cpp) keeps its contacts apart from its trigger pairs.
struct PairKey {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool carried = false;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    return (std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b)) + k.carried;
  }
};

struct PairPoint {
  Vec3 point{0, 0, 0};
  Vec3 normal_on_b{0, 1, 0};  // points from b towards a
  float distance = 0;
};

struct Pair {
  PairKey key;
  bool trigger = false;
  bool dropped = false;             // ended by a callback while this step's events went out
  Vec3 relative_velocity{0, 0, 0};  // b's velocity minus a's at the contact, before the step
  std::vector<PairPoint> points;
};

// A trigger and a collider found overlapping in this step's pair pass.
struct TriggerHit {
  ColliderRec* a = nullptr;
  ColliderRec* b = nullptr;
};

// Extra rules for casts made on behalf of a controller or a wheel.
struct QueryFilter {
  LayerMask mask = LayerMask::all();
  bool hit_triggers = false;
  int collide_with_layer = -1;               // >= 0: use the layer matrix for this layer instead
  const SceneObject* skip_family = nullptr;  // skip colliders on this object or below it
  const BodyRec* skip_body = nullptr;        // skip this body's colliders
  const btCollisionObject* skip_object = nullptr;
};

struct QueryHit {
  ColliderRec* rec = nullptr;
  float fraction = 1;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
};

// A wheel and the body it pushes (its nearest ancestor body), remembered with the
// chain of objects between them so that it is looked up again only when bodies
// come or go or that chain changes.
struct WheelRec {
  WheelCollider* wheel = nullptr;
  RigidBody* body = nullptr;
  static constexpr int kChain = 4;
  const SceneObject* chain[kChain] = {};  // the wheel's object up to the body's
  int depth = 0;                          // 0: look it up again
  uint64_t bodies_version = 0;
  // The last suspension ray and its answer, reused while the car sleeps and the ray,
  // the scenery and the bodies stay as they were (a parked car casts no rays).
  bool cast_valid = false;
  Vec3 cast_from{0, 0, 0}, cast_to{0, 0, 0};
  int cast_layer = 0;
  uint64_t cast_scenery = 0, cast_bodies = 0;
  std::optional<QueryHit> cast_hit;
};

struct Impl {
  Impl(World& world, PhysicsWorld& owner);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  World& world;
  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<CharacterController*> controllers;  // every attached one, in no particular order
  std::vector<std::unique_ptr<JointRec>> joints;
  std::vector<WheelRec> wheels;
  uint64_t bodies_version = 1;  // changes whenever a body is added or removed
  std::vector<ColliderRec*> dirty_colliders;
  std::vector<BodyRec*> dirty_bodies;
  bool joints_dirty = false;
  float step_seconds = 0.02f;
  // Changes whenever static scenery is added, moved or removed: until it does, a
  // controller that ended its last move clear of scenery need not test it again,
  // and a parked car's wheels need not cast their rays again.
  uint64_t scenery_version = 1;

  // Pairs touching after the last step, in a stable order.
  std::vector<Pair> pairs;
  std::unordered_map<PairKey, size_t, PairKeyHash> pair_index;
  std::vector<Pair> pending_exits;
  bool delivering = false;
  bool pairs_dropped = false;  // some of `pairs` are marked dropped
  // The next step's pairs are built here; kept from step to step (with the
  // other lists below) so that the bookkeeping stops allocating once warm.
  std::vector<Pair> next_pairs;
  std::unordered_map<PairKey, size_t, PairKeyHash> next_index;
  std::vector<Pair> ended_pairs;
  std::vector<uint8_t> phases;           // begin or stay, for each of `pairs`
  std::vector<TriggerHit> trigger_hits;  // filled by the pair pass, read by gather_and_deliver
  // Colliders that move with a character and no body (a figure's feet): the
  // character's capsule does their colliding, so their contacts are found apart.
  std::vector<ColliderRec*> carried;
  std::vector<const btCollisionObject*> carried_near;  // scratch of carried_contacts
  // Whether component types seen lately are behaviours, by exact type (a small
  // table: the contact bookkeeping asks for every touching object each step).
  struct TypeSlot {
    const std::type_info* type = nullptr;
    bool behaviour = false;
  };
  TypeSlot behaviour_types[256];

  // ---- Records (called by the components) -----------------------------------
  void add_collider(Collider* c);
  void remove_collider(Collider* c);
  void collider_changed(Collider* c);  // live state, trigger flag or shape
  void add_body(RigidBody* b);
  void remove_body(RigidBody* b);
  void body_changed(RigidBody* b, bool structure);
  void add_joint(HingeJoint* j);
  void remove_joint(HingeJoint* j);
  void joint_changed(HingeJoint* j);
  void add_wheel(WheelCollider* w);
  void remove_wheel(WheelCollider* w);

  // ---- Keeping Bullet in line with the objects ------------------------------
  void sync_structure();
  void sync_transforms();
  void apply_body_inputs();
  void write_back();
  // A continuous body that went through something solid this step is put back
  // where it met it, so that the next step touches it instead of skipping it.
  void stop_fast_bodies();
  void mark_collider_dirty(ColliderRec* r);
  void mark_body_dirty(BodyRec* r);
  void mark_family_dirty(SceneObject* root);
  void unhome(ColliderRec& r);
  void home(ColliderRec& r);
  void rebuild_body(BodyRec& r);
  void build_shape(ColliderRec& r, Vec3 scale);
  void place_standalone(ColliderRec& r);
  void apply_settings(BodyRec& r);
  // Puts a body at a centre-of-mass pose in one go: no velocity comes of the jump.
  void place_body(BodyRec& r, const btTransform& t);
  // A kinematic body's pose for this step: it travels there, pushing with the velocity
  // of that motion, when the move continues a motion (or `travel` asks for one) at a
  // speed anything in the city could move at; otherwise it is placed there.
  void move_kinematic(BodyRec& r, const btTransform& t, bool travel);
  void rebuild_joint(JointRec& r);
  void drop_joints_of(BodyRec* r);
  // The body's centre of mass moved inside it (from `old_com`, local to its object): its
  // joints' frames, held from the centre of mass, move back by as much, so that each joint
  // still holds the body where it held it.
  void keep_joints_in_place(BodyRec& r, Vec3 old_com);
  btTransform body_pose(const BodyRec& r) const;  // centre-of-mass frame from the object
  void clean_pairs_of(btCollisionObject* o);
  bool pair_allowed(const Actor& a, const Actor& b) const;

  // ---- Contacts and triggers -------------------------------------------------
  // Answers a trigger's pair with an overlap test (Triggers.cpp); false leaves the
  // pair to Bullet's contact test.
  bool trigger_pair(btBroadphasePair& pair, btCollisionDispatcher& d);
  // After the pair's narrow phase: a static collider struck harder than its give-way
  // speed has the strike's points softened to those of a free body of its give-way
  // mass for this step's solve (Events.cpp).
  void give_way_pair(btBroadphasePair& pair);
  void gather_and_deliver();
  // Appends the touching pairs of listened-to carried colliders (Carried.cpp).
  void carried_contacts(size_t& count);
  void drop_pairs_of(Collider* c);         // exits at once (queued while delivering)
  void deliver(const Pair& p, int phase);  // 0 begin, 1 stay, 2 end
  void flush_pending_exits();
  void forget_dropped_pairs();
  Collider* resolve(const btCollisionObject* o, int index) const;
  RigidBody* attached_body(ColliderRec& r);
  bool is_behaviour(const Component& c);
  bool listens(const SceneObject* o);
  int listeners(Collider* c);  // see Events.cpp
  ColliderRec* resolve_rec(const btCollisionObject* o, int index) const;

  // ---- Queries ---------------------------------------------------------------
  std::optional<QueryHit> ray_closest(Vec3 from, Vec3 to, const QueryFilter& f);
  std::vector<QueryHit> ray_all(Vec3 from, Vec3 to, const QueryFilter& f);
  std::optional<QueryHit> sweep(const btConvexShape& shape, const btTransform& from,
                                const btTransform& to, const QueryFilter& f);
  // The colliders the filter accepts that a sphere of `radius` at `at` overlaps by
  // more than `depth` metres, deepest first, each once, as hits at fraction 0
  // whose normal points out of the collider.
  std::vector<QueryHit> starts_inside(Vec3 at, float radius, float depth, const QueryFilter& f);
  // The nearest hit of every collider the sweep meets, nearest first.
  std::vector<QueryHit> sweep_all(const btConvexShape& shape, const btTransform& from,
                                  const btTransform& to, const QueryFilter& f);
  // The objects the filter accepts whose broadphase boxes meet [min, max], in the
  // order the broadphase walks them: a character's move gathers them once and
  // then sweeps and tests against those alone, with the same answers.
  void gather(const btVector3& min, const btVector3& max, const QueryFilter& f,
              std::vector<btCollisionObject*>& out);
  std::optional<QueryHit> sweep_among(const std::vector<btCollisionObject*>& near,
                                      const btConvexShape& shape, const btTransform& from,
                                      const btTransform& to, const QueryFilter& f);
  // ray_closest against gathered objects only (see gather).
  std::optional<QueryHit> ray_among(const std::vector<btCollisionObject*>& near, Vec3 from, Vec3 to,
                                    const QueryFilter& f);
  // The colliders the filter accepts that `shape` at `pose` overlaps, once each.
  std::vector<ColliderRec*> overlapping(btCollisionShape& shape, const btTransform& pose,
                                        const QueryFilter& f);
  bool accepts(const QueryFilter& f, const btCollisionObject* o) const;
  bool accepts(const QueryFilter& f, const ColliderRec& r) const;
  RaycastHit to_hit(const QueryHit& h, float length) const;
};

// Wheels run before each step (WheelCollider.cpp).
void run_wheels(Impl& impl, float dt);
// The impl of the world the component is in, or null (logged once) without physics.
Impl* impl_of(const Component& c);

}  // namespace engine::physics_internal
