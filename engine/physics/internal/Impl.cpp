/*
 * Mirrors scene components into a Bullet dynamics world and carries the results back. Components
 * are tracked by records; a change only queues its record, and sync_structure later rebuilds the
 * queued ones in a fixed order: colliders leave their old home, find a new one, then bodies, then
 * joints. sync_transforms pushes moved objects into Bullet, apply_body_inputs hands over settings
 * and forces, and write_back copies simulated poses to the scene. An Actor in each collision
 * object's user pointer lets the pair callbacks get from Bullet back to these records. Transform
 * versions remembered in the records tell a pose set by game code from one written here.
 */
#include "engine/physics/internal/Impl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace engine::physics_internal {

namespace {

// Code that drives a kinematic body moves it every frame, or every few frames; a
// longer pause ends the motion, and the next move starts from rest.
constexpr float kMotionGap = 0.12f;  // s
// No body a game drives travels faster than this: a move that would is a teleport.
constexpr float kMaxTravelSpeed = 100.0f;  // m/s
// Tested together with the speed limit in move_kinematic; exceeding either one makes the move a
// teleport.
constexpr float kMaxTravelSpin = 50.0f;    // rad/s

// Both home and rebuild_body store the address of the record's Actor here, so the record must stay
// at one address for as long as its Bullet object exists. Objects given no user pointer yield
// null, which the callers check.
Actor* actor_of(const btCollisionObject* o) {
  return static_cast<Actor*>(o->getUserPointer());
}

// A body answers with its own object, while a trigger riding on a body still answers with the
// trigger's object. pair_allowed depends on that difference to recognise parts of the same
// hierarchy.
SceneObject* object_of(const Actor& a) {
  if (a.kind == ActorKind::Body) return &a.body->body->object();
  return &a.collider->collider->object();
}

// Bodies, controllers and triggers riding on a body move; the rest is scenery.
bool is_mobile(const Actor& a) {
  return a.kind == ActorKind::Body || a.kind == ActorKind::Controller ||
         (a.kind == ActorKind::Trigger && a.body);
}

// A body answers with the union of its colliders' layers gathered at its last rebuild; the other
// kinds read the object's current layer. Masking with 31 keeps the shift inside 32 bits, so layer
// 33 counts as layer 1.
uint32_t layer_bits(const Actor& a) {
  if (a.kind == ActorKind::Body) return a.body->layer_bits;
  return 1u << (a.collider->collider->object().layer() & 31);
}

// Decides by kind and hierarchy whether a broadphase pair may exist. Layers are left to
// near_callback, because a pair refused here would not come back just because the layer matrix
// changed.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    Actor* a = actor_of(static_cast<btCollisionObject*>(p0->m_clientObject));
    Actor* b = actor_of(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    return a->impl->pair_allowed(*a, *b);
  }
};

// The layer matrix is read every step, so layer changes take effect at once.
void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                   const btDispatcherInfo& info) {
  Actor* a = actor_of(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
  Actor* b = actor_of(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
  if (a && b) {
    const Layers& layers = a->impl->world.layers();
    uint32_t bb = layer_bits(*b);
    bool any = false;
    // Visits the set bits of a's layers from the lowest up, each round clearing the bit just
    // tested. With layers 1 and 3 the bits are 1010: the first pass tests layer 1, the second
    // layer 3, and the loop ends as soon as one of them meets a layer of b. A body without
    // colliders has no bits and so meets nothing.
    for (uint32_t bits = layer_bits(*a); bits && !any; bits &= bits - 1) {
      int layer = __builtin_ctz(bits);
      any = (layers.collision_mask(layer).bits & bb) != 0;
    }
    if (!any) {
      // The pair may have touched while its layers still collided. Its manifolds outlive the step,
      // and the solver would go on acting on those old contacts if they were not emptied.
      if (pair.m_algorithm) {
        btManifoldArray manifolds;
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
      }
      return;
    }
    // A true result means the pair has been dealt with, so no ordinary contacts are generated for
    // it.
    if (a->impl->trigger_pair(pair, dispatcher)) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  // Comes after the default callback, which has by then refreshed the pair's contacts for this
  // step.
  if (a && b && (a->kind == ActorKind::Static || b->kind == ActorKind::Static))
    a->impl->give_way_pair(pair);
}

// Colliders inside one compound body keep their own layers.
bool child_pair_callback(const btCollisionShape* s0, const btCollisionShape* s1) {
  // near_callback compares only the union of a body's layers, so a body with colliders on layers 3
  // and 5 gets through when just one of them collides. This second test sorts out the individual
  // shapes, using the record build_shape left in each one.
  auto* r0 = static_cast<ColliderRec*>(s0->getUserPointer());
  auto* r1 = static_cast<ColliderRec*>(s1->getUserPointer());
  if (!r0 || !r1) return true;
  return r0->impl->world.layers().collides(r0->collider->object().layer(),
                                           r1->collider->object().layer());
}

// m/s: a kinematic body moved faster than this from one step to the next was put there,
// not driven there, and pushes nothing with the jump; and nothing leaves a push or an
// overlap faster (the separation speed).
constexpr float kMaxPushSpeed = 50.0f;

// Carries no scale: build_shape bakes the scale into the shape, and a change of scale forces a
// rebuild.
btTransform object_pose(const SceneObject& o) {
  return bt_pose(o.position(), o.rotation());
}

// The sign is dropped, so a mirrored object gets the same shape sizes as an unmirrored one.
Vec3 abs_scale(const SceneObject& o) {
  Vec3 s = o.lossy_scale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool same_scale(Vec3 a, Vec3 b) {
  Vec3 d = a - b;
  return std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) < 1e-5f;
}

// The squared distance limit of 1e-12 means positions within a millionth of a metre count as
// equal. The absolute value of the dot product matters because q and -q are the same rotation.
bool same_transform(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
         std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

// Removes each occurrence and keeps the order of the rest. Doing nothing when the pointer is
// absent is relied on by callers that do not know whether a record is queued.
template <class T>
void erase_value(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

}  // namespace

// Returns null when the world has no physics system, so callers must check. The flag is a function
// static: the warning appears once per run, for the first component that hits it, not once per
// component or world.
Impl* impl_of(const Component& c) {
  auto* pw = c.world().system<PhysicsWorld>();
  if (!pw) {
    static bool warned = false;
    if (!warned) {
      warned = true;
      log::warn(std::string("physics: ") + c.type_name() + " on \"" + c.object().name() +
                "\" is in a world without physics (call install_physics); it does nothing");
    }
    return nullptr;
  }
  return &pw->impl();
}

Impl::Impl(World& w, PhysicsWorld& o) : world(w), owner(o) {
  // The pair cache keeps only a raw pointer to the filter, so the Impl owns it.
  filter = std::make_unique<PairFilter>();
  dynamics.getPairCache()->setOverlapFilterCallback(filter.get());
  dispatcher.setNearCallback(&near_callback);
  // These two callbacks are Bullet globals shared by all worlds in the process. That is why
  // child_pair_callback finds its Impl through the shapes' records instead of assuming one.
  gCompoundChildShapePairCallback = &child_pair_callback;
  gCompoundCompoundChildShapePairCallback = &child_pair_callback;
  dynamics.setGravity(bt(owner.gravity()));
  // One solver pass per step of the game's fixed length.
  dynamics.getSolverInfo().m_numIterations = 10;
  // Deep overlaps are pushed apart by moving the bodies, not by giving them speed.
  dynamics.getSolverInfo().m_splitImpulse = 1;
  // Only awake objects get new bounds each step; scenery that is placed, moved or
  // rebuilt updates its own (place_standalone, sync_transforms, move), so the
  // sleeping city costs nothing and settles into the broadphase's fixed tree.
  dynamics.setForceUpdateAllAabbs(false);
}

Impl::~Impl() {
  // Bullet holds raw pointers to objects the records own, so they are unlinked before the records
  // are destroyed. Constraints go first because they refer to the bodies.
  for (auto& j : joints)
    if (j->constraint) dynamics.removeConstraint(j->constraint.get());
  for (auto& b : bodies)
    if (b->in_world) dynamics.removeRigidBody(b->rb.get());
  for (auto& c : colliders)
    if (c->in_sim && c->object) dynamics.removeCollisionObject(c->object.get());
}

// ---- Records --------------------------------------------------------------------------

void Impl::add_collider(Collider* c) {
  auto rec = std::make_unique<ColliderRec>();
  rec->impl = this;
  rec->collider = c;
  rec->obj = &c->object();
  rec->index = colliders.size();
  rec->actor.impl = this;
  rec->actor.collider = rec.get();
  auto* controller = dynamic_cast<CharacterController*>(c);
  rec->is_controller = controller != nullptr;
  if (controller) controllers.push_back(controller);
  c->rec_.set(rec.get());
  // Kept because rec is null once it has been moved into the vector.
  ColliderRec* raw = rec.get();
  colliders.push_back(std::move(rec));
  // mark_collider_dirty ignores a record that is already flagged, so the flag is cleared first to
  // make sure the new record really enters the queue. The shape and Bullet object are made later,
  // in sync_structure.
  raw->dirty = false;
  mark_collider_dirty(raw);
}

// Unhooks the record from everything that points at it before it is freed: pairs, the owning
// body's compound or the world, the dirty queue and the controller list. unhome also queues the
// former owner, whose compound has lost a child.
void Impl::remove_collider(Collider* c) {
  ColliderRec* r = c->rec_.get();
  if (!r) return;
  drop_pairs_of(c);
  unhome(*r);
  erase_value(dirty_colliders, r);
  if (r->is_controller) {
    auto it = std::find(controllers.begin(), controllers.end(), c);
    if (it != controllers.end()) {
      *it = controllers.back();
      controllers.pop_back();
    }
  }
  // Removal in constant time: the last record takes the freed slot and learns its new index.
  // Removing index 2 of 5 moves record 4 to slot 2. If the record is itself the last, the swap
  // changes nothing.
  size_t i = r->index;
  std::swap(colliders[i], colliders.back());
  colliders[i]->index = i;
  colliders.pop_back();
  c->rec_.set(nullptr);
}

void Impl::collider_changed(Collider* c) {
  ColliderRec* r = c->rec_.get();
  if (!r) return;
  // A collider that is no longer live gives up its pairs at once, not at the next sync_structure.
  if (!c->live()) drop_pairs_of(c);
  mark_collider_dirty(r);
}

void Impl::add_body(RigidBody* b) {
  ++bodies_version;
  auto rec = std::make_unique<BodyRec>();
  rec->impl = this;
  rec->body = b;
  rec->index = bodies.size();
  rec->actor.impl = this;
  rec->actor.kind = ActorKind::Body;
  rec->actor.body = rec.get();
  b->rec_.set(rec.get());
  BodyRec* raw = rec.get();
  bodies.push_back(std::move(rec));
  raw->dirty = false;
  mark_body_dirty(raw);
  // Colliders already below the object may now belong to this body, so they are queued to look for
  // their home again.
  mark_family_dirty(&b->object());
}

void Impl::remove_body(RigidBody* b) {
  ++bodies_version;
  BodyRec* r = b->rec_.get();
  if (!r) return;
  // Constraints refer to the btRigidBody that dies with this record, so they must be gone first.
  drop_joints_of(r);
  // The children are orphaned directly instead of through unhome, since the whole compound goes
  // away with the body. With owner cleared, the later unhome leaves the dead compound alone and
  // home finds them a new place.
  for (ColliderRec* child : r->children) {
    child->owner = nullptr;
    child->child_index = -1;
    mark_collider_dirty(child);
  }
  r->children.clear();
  // Triggers riding on the body are not among its children; their pointer to the record is cleared
  // here so that it does not dangle.
  for (auto& c : colliders)
    if (c->actor.body == r) c->actor.body = nullptr;
  if (r->in_world) dynamics.removeRigidBody(r->rb.get());
  r->in_world = false;
  // The colliders below may now belong to another body or none.
  mark_family_dirty(&b->object());
  erase_value(dirty_bodies, r);
  size_t i = r->index;
  std::swap(bodies[i], bodies.back());
  bodies[i]->index = i;
  bodies.pop_back();
  b->rec_.set(nullptr);
}

void Impl::body_changed(RigidBody* b, bool structure) {
  BodyRec* r = b->rec_.get();
  if (!r) return;
  // A structural change rebuilds the body and lets the colliders below choose their home again.
  // Anything else only flags the settings, which apply_body_inputs hands to Bullet without a
  // rebuild.
  if (structure) {
    mark_body_dirty(r);
    mark_family_dirty(&b->object());
  } else {
    r->settings_dirty = true;
  }
}

void Impl::add_joint(HingeJoint* j) {
  auto rec = std::make_unique<JointRec>();
  rec->impl = this;
  rec->joint = j;
  j->rec_.set(rec.get());
  joints.push_back(std::move(rec));
  // No constraint is made here: sync_structure builds one for each joint that lacks it, once the
  // bodies are in the world.
  joints_dirty = true;
}

void Impl::remove_joint(HingeJoint* j) {
  JointRec* r = j->rec_.get();
  if (!r) return;
  // Taken out of the world first, because erasing the record destroys the constraint.
  if (r->constraint) dynamics.removeConstraint(r->constraint.get());
  auto it = std::find_if(joints.begin(), joints.end(), [r](auto& p) { return p.get() == r; });
  if (it != joints.end()) joints.erase(it);
  j->rec_.set(nullptr);
}

void Impl::joint_changed(HingeJoint* j) {
  if (JointRec* r = j->rec_.get()) {
    r->dirty = true;
    joints_dirty = true;
  }
}

void Impl::add_wheel(WheelCollider* w) {
  WheelRec r;
  r.wheel = w;
  wheels.push_back(r);
}
void Impl::remove_wheel(WheelCollider* w) {
  wheels.erase(
      std::remove_if(wheels.begin(), wheels.end(), [w](const WheelRec& r) { return r.wheel == w; }),
      wheels.end());
}

// The flag means the record is already in the queue, so several changes between two syncs cost one
// rebuild. Code that clears the flag must also take the record out of the queue, or it could be
// queued twice.
void Impl::mark_collider_dirty(ColliderRec* r) {
  if (r->dirty) return;
  r->dirty = true;
  dirty_colliders.push_back(r);
}

void Impl::mark_body_dirty(BodyRec* r) {
  if (r->dirty) return;
  r->dirty = true;
  dirty_bodies.push_back(r);
}

void Impl::mark_family_dirty(SceneObject* root) {
  // Colliders that have no record yet are skipped; add_collider queues them when they register.
  for (Collider* c : root->get_components_in_children<Collider>(true))
    if (ColliderRec* r = c->rec_.get()) mark_collider_dirty(r);
}

// ---- Building ---------------------------------------------------------------------------

void Impl::build_shape(ColliderRec& r, Vec3 scale) {
  // The shape goes before the mesh because a triangle shape refers to the vertex array. If the
  // mesh data turns out unusable the function returns with r.shape null, and home then leaves the
  // collider out of the simulation. built_scale is what sync_transforms later compares with to
  // spot a change of scale.
  r.shape.reset();
  r.mesh.reset();
  r.offset.setIdentity();
  r.built_scale = scale;
  Collider* c = r.collider;
  ColliderShape s = c->shape();
  auto warn = [&](const std::string& what) {
    log::warn("physics: " + std::string(c->type_name()) + " on \"" + c->object().name() +
              "\": " + what);
  };
  if (auto* cc = dynamic_cast<CharacterController*>(c)) {
    // Controller capsules ignore the object's scale. Height includes both round ends: height 1.8
    // and radius 0.3 leave a cylinder of 1.2, and a height below two radii gives a plain sphere.
    float radius = std::max(0.01f, cc->radius());
    float cylinder = std::max(0.0f, cc->height() - 2 * radius);
    r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
  } else {
    switch (s.kind) {
      case ColliderShape::Kind::Box: {
        // Bullet takes half sizes, and a flat side still gets 1 mm. A side of 0.1 has a half size
        // of 0.05, which brings the margin down to min(0.04, 0.01) = 0.01.
        Vec3 half = glm::max(glm::abs(s.size * scale) * 0.5f, Vec3(0.001f));
        auto box = std::make_unique<btBoxShape>(bt(half));
        // Small boxes keep their corners: the margin may not exceed a fifth of the thinnest side.
        box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.2f));
        r.shape = std::move(box);
        r.offset.setOrigin(bt(s.center * scale));
        break;
      }
      case ColliderShape::Kind::Sphere: {
        // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 2, 1)
        // becomes 1. The centre is still scaled axis by axis.
        float k = std::max({scale.x, scale.y, scale.z});
        r.shape = std::make_unique<btSphereShape>(std::max(0.001f, s.radius * k));
        r.offset.setOrigin(bt(s.center * scale));
        break;
      }
      case ColliderShape::Kind::Capsule: {
        int d = std::clamp(s.direction, 0, 2);
        // The radius follows the larger scale of the two axes across the capsule, the height the
        // scale along it. For direction 1, radius 0.5, height 2 and scale (1, 3, 2), the radius is
        // 0.5 * 2 = 1, the height 6 and the cylinder 4. The height is held to at least two radii
        // so the cylinder cannot be negative.
        float radial = std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
        float radius = std::max(0.001f, s.radius * radial);
        float height = std::max(s.height * scale[d], 2 * radius);
        float cylinder = height - 2 * radius;
        if (d == 0)
          r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (d == 2)
          r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        else
          r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        r.offset.setOrigin(bt(s.center * scale));
        break;
      }
      case ColliderShape::Kind::ConvexMesh:
      case ColliderShape::Kind::TriangleMesh: {
        if (!s.vertices || s.vertices->empty()) {
          warn("the mesh has no vertices; it collides with nothing");
          return;
        }
        // Bullet's triangle mesh shape is meant for objects that stand still, so triggers and
        // colliders attached to a body get a convex hull, even when the body is kinematic.
        bool moving = c->is_trigger() || c->attached_body();
        bool hull = s.kind == ColliderShape::Kind::ConvexMesh || moving;
        if (!hull) {
          const auto& idx = *s.indices;
          bool ok = s.indices && !idx.empty() && idx.size() % 3 == 0;
          // Bullet reads vertices through raw pointers without checking the indices, so a single
          // one out of range rejects the whole mesh.
          for (size_t i = 0; ok && i < idx.size(); ++i)
            ok = idx[i] >= 0 && static_cast<size_t>(idx[i]) < s.vertices->size();
          if (!ok) {
            warn(
                "the triangle list is empty, not a multiple of three or points past the "
                "vertices; it collides with nothing");
            return;
          }
          // btTriangleIndexVertexArray stores pointers, not copies. The scaled vertices and the
          // indices therefore live in the record and must not be resized while the shape exists.
          r.mesh_vertices.clear();
          for (Vec3 v : *s.vertices) {
            Vec3 p = v * scale;
            r.mesh_vertices.insert(r.mesh_vertices.end(), {p.x, p.y, p.z});
          }
          r.mesh_indices = idx;
          r.mesh = std::make_unique<btTriangleIndexVertexArray>(
              static_cast<int>(r.mesh_indices.size() / 3), r.mesh_indices.data(),
              3 * static_cast<int>(sizeof(int)), static_cast<int>(s.vertices->size()),
              r.mesh_vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
          r.shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh.get(), true);
        } else {
          if (s.kind == ColliderShape::Kind::TriangleMesh)
            warn("a non-convex mesh can only be static scenery; using its convex hull");
          auto shape = std::make_unique<btConvexHullShape>();
          // Passing false puts off the bounds update, which would otherwise run for each point;
          // recalcLocalAabb does it once at the end.
          for (Vec3 v : *s.vertices) shape->addPoint(bt(v * scale), false);
          shape->recalcLocalAabb();
          r.shape = std::move(shape);
        }
        break;
      }
    }
  }
  // child_pair_callback reads this to find the collider's layer.
  r.shape->setUserPointer(&r);
}

void Impl::place_standalone(ColliderRec& r) {
  // Colliders that are part of a body have no object of their own; they move through the body's
  // compound.
  if (!r.object) return;
  if (auto* cc = dynamic_cast<CharacterController*>(r.collider)) {
    btTransform t;
    t.setIdentity();
    // A controller's capsule stays upright: only its centre is used, and the object's rotation is
    // ignored.
    t.setOrigin(bt(cc->world_center()));
    r.object->setWorldTransform(t);
  } else {
    r.object->setWorldTransform(object_pose(r.collider->object()) * r.offset);
  }
  // Marks this pose as taken over, so sync_transforms does not place the collider again until its
  // object moves. The bounds need an explicit update because Bullet refreshes only awake objects
  // here, and scenery sleeps.
  r.seen_version = r.collider->object().transform_version();
  if (r.in_sim) dynamics.updateSingleAabb(r.object.get());
  if (r.actor.kind == ActorKind::Static) ++scenery_version;
}

void Impl::unhome(ColliderRec& r) {
  // Undoes home, whichever form it took: a child of a body's compound, or an object of its own. It
  // is harmless on a record that has no home yet.
  if (BodyRec* b = r.owner) {
    int i = r.child_index;
    if (b->compound && i >= 0 && i < b->compound->getNumChildShapes()) {
      // Bullet moves the last child into the gap; mirror that.
      b->compound->removeChildShapeByIndex(i);
      // Children and compound must stay in the same order, since child_index addresses both.
      // Removing child 1 of A, B, C, D puts D in slot 1 on both sides.
      b->children[i] = b->children.back();
      b->children[i]->child_index = i;
      b->children.pop_back();
      // The body's cached pairs were worked out against the old set of children, so they are
      // cleared and computed afresh.
      if (b->in_world) clean_pairs_of(b->rb.get());
    } else {
      // Reached when home listed the collider but the body has not yet been rebuilt, so the
      // compound holds no child to remove.
      erase_value(b->children, &r);
    }
    r.owner = nullptr;
    r.child_index = -1;
    mark_body_dirty(b);
  }
  if (r.carried) {
    r.carried = false;
    erase_value(carried, &r);
  }
  if (r.object) {
    // The world must let go of the object before it is destroyed.
    if (r.in_sim) dynamics.removeCollisionObject(r.object.get());
    r.object.reset();
    if (r.actor.kind == ActorKind::Static) ++scenery_version;  // no ray may still name it
  }
  r.in_sim = false;
  r.actor.body = nullptr;
}

void Impl::home(ColliderRec& r) {
  Collider* c = r.collider;
  // A collider that is not live stays without a home until something queues it again.
  if (!c->live()) return;
  auto* cc = dynamic_cast<CharacterController*>(c);
  RigidBody* body = c->attached_body();
  // A body that is not live counts as no body, so its solid colliders become static scenery in the
  // meantime.
  BodyRec* br = body && body->live() ? body->rec_.get() : nullptr;
  build_shape(r, abs_scale(c->object()));
  if (!r.shape) return;
  // Solid colliders on a body get no collision object. They only join its children, and the queued
  // rebuild_body gives them a pose and a child_index.
  if (!cc && !c->is_trigger() && br) {
    r.owner = br;
    r.child_index = -1;
    br->children.push_back(&r);
    mark_body_dirty(br);
    r.seen_version = 0;
    return;
  }
  r.actor.kind = cc                ? ActorKind::Controller
                 : c->is_trigger() ? ActorKind::Trigger
                                   : ActorKind::Static;
  // A trigger on a body keeps its own object so it can sense separately, and remembers the body so
  // that the pair filter treats it as mobile.
  r.actor.body = r.actor.kind == ActorKind::Trigger ? br : nullptr;
  r.object = std::make_unique<btCollisionObject>();
  r.object->setCollisionShape(r.shape.get());
  r.object->setUserPointer(&r.actor);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  int group = btBroadphaseProxy::StaticFilter;
  if (cc) {
    flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    group = btBroadphaseProxy::CharacterFilter;
    r.object->setActivationState(DISABLE_DEACTIVATION);
  } else if (c->is_trigger()) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    group = btBroadphaseProxy::SensorTrigger;
    // Always awake, so that sleeping bodies already inside are found.
    r.object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    // With forced bounds updates off, Bullet refreshes only active objects, so sleeping scenery
    // costs nothing per step.
    r.object->setActivationState(ISLAND_SLEEPING);
  }
  r.object->setCollisionFlags(flags);
  r.clear_of_scenery = 0;  // a controller rebuilt tests everything on its next move
  place_standalone(r);
  dynamics.addCollisionObject(r.object.get(), group, btBroadphaseProxy::AllFilter);
  r.in_sim = true;
  // Finds colliders without a body that sit below a character controller, and lists them as
  // carried. unhome takes them off the list again.
  if (!cc && !br) {
    for (const SceneObject* p = c->object().parent(); p; p = p->parent())
      if (p->get_component<CharacterController>()) {
        r.carried = true;
        carried.push_back(&r);
        break;
      }
  }
  dynamics.updateSingleAabb(r.object.get());
}

btTransform Impl::body_pose(const BodyRec& r) const {
  // Bullet places a body by its centre of mass, the scene by the object's origin. With com (0, 1,
  // 0) and no rotation, an object at the origin has its Bullet body at (0, 1, 0); write_back makes
  // the opposite conversion.
  const SceneObject& o = r.body->object();
  Quat q = o.rotation();
  return bt_pose(o.position() + q * r.com, q);
}

void Impl::rebuild_body(BodyRec& r) {
  RigidBody* b = r.body;
  r.dirty = false;
  // A body that stops being live leaves the world but keeps its btRigidBody for a later return.
  // Its last velocities are stored on the component.
  if (!b->live()) {
    if (r.in_world) {
      b->velocity_ = to_vec(r.rb->getLinearVelocity());
      b->angular_velocity_ = to_vec(r.rb->getAngularVelocity());
      dynamics.removeRigidBody(r.rb.get());
    }
    r.in_world = false;
    return;
  }
  const SceneObject& o = b->object();
  btTransform inv_body = object_pose(o).inverse();
  Vec3 sum{0, 0, 0};
  r.layer_bits = 0;
  for (ColliderRec* child : r.children) {
    // The pose is relative to the object's origin, without the centre of mass, so it stays valid
    // when only the centre changes. The child's own offset comes last, since it is given in the
    // collider's frame.
    child->local_in_body = inv_body * object_pose(child->collider->object()) * child->offset;
    child->seen_version = child->collider->object().transform_version();
    sum += to_vec(child->local_in_body.getOrigin());
    r.layer_bits |= 1u << (child->collider->object().layer() & 31);
  }
  const Vec3 old_com = r.com;
  // Without a custom centre it is the plain average of the colliders' origins, not weighted by
  // size: two colliders at x = 0 and x = 2 give x = 1. Without colliders it is the object's
  // origin.
  if (b->custom_com_)
    r.com = b->com_;
  else
    r.com = r.children.empty() ? Vec3(0) : sum / float(r.children.size());
  if (r.rb && r.com != old_com) keep_joints_in_place(r, old_com);

  auto compound = std::make_unique<btCompoundShape>(true, int(r.children.size()));
  btTransform to_com;
  to_com.setIdentity();
  // Bullet takes a shape's origin as the centre of mass, so the children are shifted back by com.
  to_com.setOrigin(bt(-r.com));
  for (size_t i = 0; i < r.children.size(); ++i) {
    compound->addChildShape(to_com * r.children[i]->local_in_body, r.children[i]->shape.get());
    r.children[i]->child_index = int(i);
  }
  btCollisionShape* shape = compound.get();
  if (r.children.empty()) {
    // Bullet needs some shape to work out inertia and bounds. The small sphere never collides,
    // because pair_allowed refuses a body without children.
    if (!r.placeholder) r.placeholder = std::make_unique<btSphereShape>(0.05f);
    shape = r.placeholder.get();
  }
  // To Bullet, zero mass means immovable, which suits kinematic bodies. Dynamic ones get at least
  // a gram, so that a mass of zero does not freeze them.
  float mass = b->kinematic_ ? 0.0f : std::max(1e-3f, b->mass_);
  btVector3 inertia(0, 0, 0);
  if (!b->kinematic_) shape->calculateLocalInertia(mass, inertia);

  if (!r.rb) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    r.rb = std::make_unique<btRigidBody>(info);
    r.rb->setUserPointer(&r.actor);
    r.rb->setLinearVelocity(bt(b->velocity_));
    r.rb->setAngularVelocity(bt(b->angular_velocity_));
    // Joints that were waiting for this body can now be built.
    joints_dirty = true;
  } else {
    // The body is out of the world while its shape, mass and kinematic flag change, and
    // addRigidBody below registers it again with the new values.
    if (r.in_world) dynamics.removeRigidBody(r.rb.get());
    r.in_world = false;
    r.rb->setCollisionShape(shape);
    r.rb->setMassProps(mass, inertia);
  }
  // The old compound is freed only now, when the body already points at the new shape.
  r.compound = std::move(compound);
  int flags = r.rb->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b->kinematic_) {
    r.rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    r.rb->setLinearVelocity(btVector3(0, 0, 0));
    r.rb->setAngularVelocity(btVector3(0, 0, 0));
    r.rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Must be read before setCollisionFlags below; the local flags have already lost the kinematic
    // bit.
    bool was_kinematic = (r.rb->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
    r.rb->setCollisionFlags(flags);
    // Force is needed because setActivationState does not leave DISABLE_DEACTIVATION. Otherwise a
    // body that was once kinematic would stay awake for good.
    if (r.rb->getActivationState() == DISABLE_DEACTIVATION) r.rb->forceActivationState(ACTIVE_TAG);
    r.rb->activate(true);
    // Handed to the simulation, a body carries on with the speed it was moved at, up to
    // the most any push gives.
    if (was_kinematic) {
      btVector3 v = r.rb->getLinearVelocity();
      if (v.length() > kMaxPushSpeed) r.rb->setLinearVelocity(v * (kMaxPushSpeed / v.length()));
      btVector3 centre;
      btScalar radius;
      shape->getBoundingSphere(centre, radius);
      // Spin is limited by the speed it gives the outermost point. At radius 2 a spin of 40 rad/s
      // means 80 m/s, so it is scaled by 50/80 to 25 rad/s, which is 50 m/s at the rim.
      btVector3 w = r.rb->getAngularVelocity();
      if (w.length() * radius > kMaxPushSpeed)
        r.rb->setAngularVelocity(w * (kMaxPushSpeed / (w.length() * radius)));
    }
  }
  place_body(r, body_pose(r));  // made, or back in play: it starts at rest wherever it is
  // Forgets earlier moves, so the next plain change of pose counts as a teleport and not as
  // continued motion.
  r.moved_at_step = 0;
  r.rb->updateInertiaTensor();
  r.seen_version = o.transform_version();
  dynamics.addRigidBody(r.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  r.in_world = true;
  // Settings are applied again in full and only after addRigidBody, which sets the world's gravity
  // on a dynamic body unless told not to. Bullet also stores gravity as a force based on the mass
  // of the moment, and the sweep radii depend on the shape.
  r.settings_dirty = true;
  apply_settings(r);
  // Triggers riding on this body learn it.
  for (auto& c : colliders)
    if (c->actor.kind == ActorKind::Trigger && c->object && c->collider->attached_body() == b)
      c->actor.body = &r;
}

void Impl::place_body(BodyRec& r, const btTransform& t) {
  btRigidBody& rb = *r.rb;
  rb.setCenterOfMassTransform(t);
  // Bullet derives a kinematic body's velocity from its pose at the last step, which
  // setCenterOfMassTransform leaves behind: the jump would read as motion.
  rb.setInterpolationWorldTransform(t);
  if (r.body->kinematic_) {
    const btVector3 zero(0, 0, 0);
    rb.setLinearVelocity(zero);
    rb.setAngularVelocity(zero);
    rb.setInterpolationLinearVelocity(zero);
    rb.setInterpolationAngularVelocity(zero);
  } else {
    // A sleeping body would otherwise hang where it was put.
    rb.activate(true);
  }
  if (r.in_world) dynamics.updateSingleAabb(&rb);
}

void Impl::move_kinematic(BodyRec& r, const btTransform& t, bool travel) {
  btRigidBody& rb = *r.rb;
  // This refers to the body's live transform, so the velocity has to be measured before
  // setWorldTransform overwrites it.
  const btTransform& from = rb.getWorldTransform();
  if (same_transform(from, t)) {
    rb.setWorldTransform(t);  // a hair's breadth: no move to judge
    return;
  }
  // The step about to run. Adding one keeps the number above zero, which is reserved for a body
  // that has not moved yet.
  const uint64_t now = owner.step_count() + 1;
  // An explicit move request counts as motion from the first one on; a changed pose only when it
  // follows another move closely. With a step of 0.02 s, a gap of 5 steps (0.10 s) continues the
  // motion and 7 steps (0.14 s) start it anew.
  const bool continues =
      travel || (r.moved_at_step != 0 && float(now - r.moved_at_step) * step_seconds <= kMotionGap);
  // Recorded for a teleport as well, so a move soon after one is already treated as motion.
  r.moved_at_step = now;
  btVector3 v, w;
  // The speed is that of covering the whole distance in one step. With a step of 0.02 s, 1 m is 50
  // m/s and pushes things along, while 3 m is 150 m/s and is placed without any push.
  btTransformUtil::calculateVelocity(from, t, step_seconds, v, w);
  if (continues && v.length() <= kMaxTravelSpeed && w.length() <= kMaxTravelSpin) {
    rb.setWorldTransform(t);  // Bullet derives the push velocity from the change
    dynamics.updateSingleAabb(&rb);
  } else {
    place_body(r, t);
  }
}

void Impl::apply_settings(BodyRec& r) {
  if (!r.settings_dirty || !r.rb) return;
  r.settings_dirty = false;
  RigidBody* b = r.body;
  btRigidBody& rb = *r.rb;
  // Bullet multiplies velocity by (1 - damping) to the power of the time step, so 1 - exp(-drag)
  // yields a decay of exp(-drag * t). A drag of 1 becomes about 0.632 and leaves about 0.368 of
  // the speed after a second. Negative drag counts as none.
  auto damping = [](float drag) {
    return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
  };
  rb.setDamping(damping(b->drag_), damping(b->angular_drag_));
  if (b->use_gravity_ && !b->kinematic_) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(bt(owner.gravity()));
  } else {
    // Zero gravity alone would not last: Bullet puts the world's gravity back when the body is
    // added or the world's gravity is set, unless this flag is present.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  uint32_t k = b->constraints_;
  rb.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                               k & kFreezePositionZ ? 0 : 1));
  rb.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                k & kFreezeRotationZ ? 0 : 1));
  if (b->continuous_) {
    btVector3 centre;
    btScalar radius;
    rb.getCollisionShape()->getBoundingSphere(centre, radius);
    rb.setCcdMotionThreshold(radius * 0.25f);
    rb.setCcdSweptSphereRadius(radius * 0.2f);
  } else {
    rb.setCcdMotionThreshold(0);
  }
  rb.setSleepingThresholds(b->sleep_speed_, b->sleep_spin_);
}

// The simulation's own sweep covers only bodies of one convex shape, and every
// body here is a compound: continuous bodies are swept here instead, by their
// centre, and put back where they meet what they would have passed through,
// sunk into it by half their thinnest half-size so that the next step touches it.
void Impl::stop_fast_bodies() {
  for (auto& b : bodies) {
    if (!b->in_world || !b->body->continuous_ || b->body->is_kinematic()) continue;
    btRigidBody& rb = *b->rb;
    const btVector3 to = rb.getCenterOfMassPosition();
    btVector3 lo, hi;
    btTransform local;
    local.setIdentity();
    // Measured with an identity transform, so these are the half sizes along the body's own axes
    // whatever its rotation.
    rb.getCollisionShape()->getAabb(local, lo, hi);
    const btVector3 half = (hi - lo) * btScalar(0.5);
    const btScalar thinnest = std::min({half.x(), half.y(), half.z()});
    const btVector3 motion = to - b->pre_com;
    const btScalar length = motion.length();
    // Phrased as a negation so that a NaN length is skipped too.
    if (!(length > thinnest)) continue;  // it cannot have passed through anything
    QueryFilter f;
    f.collide_with_layer = b->body->object().layer();
    // The ray starts inside the body's own colliders and must not report them.
    f.skip_body = b.get();
    std::optional<QueryHit> hit = ray_closest(to_vec(b->pre_com), to_vec(to), f);
    // A character is met by being inside its capsule, not by touching it: left alone.
    if (!hit || hit->rec->actor.kind == ActorKind::Controller) continue;
    // Example: a motion of 2 m hits at fraction 0.5, and the thinnest half size is 0.2. Then back
    // is 0.1 and the body returns by 1 + 0.1 m, leaving its centre 0.1 m short of the surface. The
    // min keeps it from ending up behind its starting point. Its velocity is left as it is.
    const btScalar back = std::min(length * hit->fraction, thinnest * btScalar(0.5));
    btTransform t = rb.getWorldTransform();
    t.setOrigin(t.getOrigin() - motion * (length * (1 - hit->fraction) + back) / length);
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    if (rb.getMotionState()) rb.getMotionState()->setWorldTransform(t);
  }
}

void Impl::clean_pairs_of(btCollisionObject* o) {
  // Frees the cached algorithm and contacts but keeps the pairs themselves, so Bullet computes
  // them anew at the next dispatch. An object not in the broadphase has no handle and no pairs.
  if (o->getBroadphaseHandle())
    dynamics.getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher);
}

bool Impl::pair_allowed(const Actor& a, const Actor& b) const {
  // Two things that stand still need no test, and that includes a trigger on no body against
  // scenery.
  if (!is_mobile(a) && !is_mobile(b)) return false;
  for (const Actor* x : {&a, &b}) {
    if (x->kind == ActorKind::Body &&
        (!x->body->body->detect_collisions() || x->body->children.empty()))
      return false;
  }
  bool ctrl_a = a.kind == ActorKind::Controller, ctrl_b = b.kind == ActorKind::Controller;
  // Controllers do their own sweeps against scenery and each other.
  if (ctrl_a && (b.kind == ActorKind::Static || ctrl_b)) return false;
  if (ctrl_b && a.kind == ActorKind::Static) return false;
  // A moving thing never meets its own parts (a car and its sensors, a figure and its bones).
  const SceneObject* oa = object_of(a);
  const SceneObject* ob = object_of(b);
  // The checks run both ways because either side may be the ancestor. An ancestor that is scenery
  // does not exclude its children: a mobile object parented to static ground still collides with
  // it.
  if (oa == ob) return false;
  if (is_mobile(a) && ob->is_child_of(oa)) return false;
  if (is_mobile(b) && oa->is_child_of(ob)) return false;
  return true;
}

void Impl::keep_joints_in_place(BodyRec& r, Vec3 old_com) {
  // A frame local to the centre of mass is the object-local one less the centre.
  const btVector3 shift = bt(old_com - r.com);
  for (auto& j : joints) {
    if (!j->constraint || (j->a != &r && j->b != &r)) continue;
    btTransform fa = j->constraint->getFrameOffsetA();
    btTransform fb = j->constraint->getFrameOffsetB();
    if (j->a == &r) fa.setOrigin(fa.getOrigin() + shift);
    if (j->b == &r) fb.setOrigin(fb.getOrigin() + shift);
    j->constraint->setFrames(fa, fb);
  }
}

void Impl::drop_joints_of(BodyRec* r) {
  for (auto& j : joints) {
    // A joint goes when either of its ends is the body, as the constraint refers to both. The
    // record survives, flagged for another attempt when the joints are next synced.
    if (j->a != r && j->b != r) continue;
    if (j->constraint) dynamics.removeConstraint(j->constraint.get());
    j->constraint.reset();
    j->a = j->b = nullptr;
    j->dirty = true;
    joints_dirty = true;
  }
}

void Impl::sync_structure() {
  if (dirty_colliders.empty() && dirty_bodies.empty() && !joints_dirty) return;
  // Bodies that stopped being live leave first, so their colliders find the right home.
  for (BodyRec* b : dirty_bodies)
    if (!b->body->live() && b->in_world) {
      drop_joints_of(b);
      rebuild_body(*b);
      // rebuild_body cleared the flag, but the record is still in dirty_bodies; setting it again
      // keeps unhome below from queueing the body twice.
      b->dirty = true;
    }
  std::vector<ColliderRec*> cols;
  // Emptying the queue first lets anything marked during the rebuild start a new list instead of
  // changing the one being walked.
  cols.swap(dirty_colliders);
  for (ColliderRec* c : cols) {
    c->dirty = false;
    unhome(*c);
  }
  // A separate pass, after all the queued colliders have left. home appends children the compound
  // does not know yet; if another collider then left the same body, unhome would move that
  // newcomer into the gap while Bullet moved its own last child, and the indices would no longer
  // match.
  for (ColliderRec* c : cols) home(*c);
  std::vector<BodyRec*> bods;
  bods.swap(dirty_bodies);
  // Bodies follow the colliders because they gather the children home has just listed, and joints
  // follow the bodies because they need both ends in the world.
  for (BodyRec* b : bods) rebuild_body(*b);
  if (joints_dirty) {
    joints_dirty = false;
    for (auto& j : joints)
      if (j->dirty || !j->constraint) rebuild_joint(*j);
  }
}

void Impl::sync_transforms() {
  for (auto& bp : bodies) {
    BodyRec& r = *bp;
    if (!r.in_world) continue;
    RigidBody* b = r.body;
    SceneObject& o = b->object();
    btRigidBody& rb = *r.rb;
    bool moved = false;
    bool com_shifted = false;  // the body's frame moves inside a still object: no motion
    if (b->custom_com_ && b->com_ != r.com) {
      // Shift the compound so the object stays put around the new centre.
      const Vec3 old_com = r.com;
      r.com = b->com_;
      keep_joints_in_place(r, old_com);
      btTransform to_com;
      to_com.setIdentity();
      to_com.setOrigin(bt(-r.com));
      for (size_t i = 0; i < r.children.size(); ++i)
        r.compound->updateChildTransform(int(i), to_com * r.children[i]->local_in_body, false);
      r.compound->recalculateLocalAabb();
      moved = com_shifted = true;
    }
    // write_back stores the version its own change produced, so a difference here means someone
    // else moved the object.
    if (o.transform_version() != r.seen_version) moved = true;
    if (b->has_move_position_ || b->has_move_rotation_) {
      // A request for only a position or only a rotation takes the other half from the object as
      // it stands.
      Vec3 p = b->has_move_position_ ? b->move_position_ : o.position();
      Quat q = b->has_move_rotation_ ? b->move_rotation_ : o.rotation();
      b->has_move_position_ = b->has_move_rotation_ = false;
      btTransform t = bt_pose(p + q * r.com, q);
      if (b->kinematic_ && !com_shifted)
        move_kinematic(r, t, true);
      else
        place_body(r, t);
      // The object takes the requested pose at once, and its new version is remembered so that the
      // move is not handled a second time.
      o.set_position_and_rotation(p, q);
      r.seen_version = o.transform_version();
      moved = false;
    }
    if (moved) {
      // Set by code, or carried by a parent: motion if it goes on, a teleport if not.
      btTransform t = body_pose(r);
      if (b->kinematic_ && !com_shifted)
        move_kinematic(r, t, false);
      else
        place_body(r, t);
      r.seen_version = o.transform_version();
    }
    // Children that moved relative to the body (animated parts).
    bool children_moved = false;
    for (ColliderRec* c : r.children) {
      const SceneObject& co = c->collider->object();
      if (co.transform_version() == c->seen_version) continue;
      c->seen_version = co.transform_version();
      // Moved out from under this body (a figure stepping out of a car): it goes home anew.
      if (!same_scale(abs_scale(co), c->built_scale) || attached_body(*c) != b) {
        mark_collider_dirty(c);
        continue;
      }
      if (&co == &o) continue;  // on the body's own object: it cannot move relative to it
      btTransform local = object_pose(o).inverse() * object_pose(co) * c->offset;
      if (same_transform(local, c->local_in_body)) continue;
      c->local_in_body = local;
      btTransform to_com;
      to_com.setIdentity();
      to_com.setOrigin(bt(-r.com));
      r.compound->updateChildTransform(c->child_index, to_com * local, false);
      children_moved = true;
    }
    if (children_moved) {
      r.compound->recalculateLocalAabb();
      dynamics.updateSingleAabb(&rb);
    }
  }
  for (auto& cp : colliders) {
    ColliderRec& c = *cp;
    if (!c.in_sim || c.obj->transform_version() == c.seen_version || !c.object) continue;
    const SceneObject& co = *c.obj;
    // A controller's capsule does not depend on scale, so a change of scale only places it again.
    if (c.actor.kind != ActorKind::Controller && !same_scale(abs_scale(co), c.built_scale)) {
      mark_collider_dirty(&c);
      continue;
    }
    // Moved in under a body, or a trigger from one body to another or none: home anew.
    if (c.actor.kind == ActorKind::Static || c.actor.kind == ActorKind::Trigger) {
      RigidBody* now = attached_body(c);
      BodyRec* rides = now && now->live() ? now->rec_.get() : nullptr;
      // Scenery goes home anew as soon as it has a live body above it, a trigger when its body is
      // a different one than before, including none.
      const bool moved_home =
          c.actor.kind == ActorKind::Static ? rides != nullptr : rides != c.actor.body;
      if (moved_home) {
        mark_collider_dirty(&c);
        continue;
      }
    }
    place_standalone(c);
  }
  // Scale changes found above rebuild now.
  if (!dirty_colliders.empty()) sync_structure();
}

void Impl::apply_body_inputs() {
  for (auto& bp : bodies) {
    BodyRec& r = *bp;
    if (!r.in_world) continue;
    apply_settings(r);
    RigidBody* b = r.body;
    // Pending forces act in one step and are then cleared. For a kinematic body they are dropped,
    // so they do not burst out when it becomes dynamic later.
    if (b->pending_force_ != Vec3(0) || b->pending_torque_ != Vec3(0)) {
      if (!b->kinematic_) {
        r.rb->applyCentralForce(bt(b->pending_force_));
        r.rb->applyTorque(bt(b->pending_torque_));
      }
      b->pending_force_ = Vec3(0);
      b->pending_torque_ = Vec3(0);
    }
  }
}

void Impl::write_back() {
  for (auto& bp : bodies) {
    BodyRec& r = *bp;
    if (!r.in_world) continue;
    btRigidBody& rb = *r.rb;
    if (r.body->kinematic_) continue;  // kinematic bodies are where their objects say
    // A sleeping body has not moved, so it is skipped unless its object's transform has changed
    // since the last sync.
    if (!rb.isActive() && r.seen_version == r.body->object().transform_version()) continue;
    const btTransform& t = rb.getWorldTransform();
    Quat q = to_quat(t.getRotation());
    SceneObject& o = r.body->object();
    // The reverse of body_pose: the rotated centre of mass is taken off to get back to the
    // object's origin.
    o.set_position_and_rotation(to_vec(t.getOrigin()) - q * r.com, q);
    // Without this, the next sync_transforms would take the simulation's own result for a move by
    // game code and teleport the body to it.
    r.seen_version = o.transform_version();
  }
}

void Impl::rebuild_joint(JointRec& r) {
  // The old constraint goes before any of the early returns below, so a joint that cannot be built
  // holds nothing. It is tried again the next time joints_dirty is set.
  r.dirty = false;
  if (r.constraint) dynamics.removeConstraint(r.constraint.get());
  r.constraint.reset();
  r.a = r.b = nullptr;
  HingeJoint* j = r.joint;
  if (!j->live()) return;
  RigidBody* own = j->object().get_component<RigidBody>();
  BodyRec* a = own ? own->rec_.get() : nullptr;
  if (!a || !a->in_world) {
    if (!own)
      log::warn("physics: HingeJoint on \"" + j->object().name() +
                "\" needs a RigidBody on the same object; it holds nothing");
    return;
  }
  BodyRec* b = nullptr;
  if (RigidBody* other = j->connected_.get()) {
    b = other->rec_.get();
    if (!b || !b->in_world) return;  // made once the other body is in the simulation
  }
  const SceneObject& o = j->object();
  // Anchor and axis are taken from the current world pose and then expressed in each body's centre
  // of mass frame, so the joint holds the bodies as they stand at this moment.
  Vec3 world_anchor = o.transform_point(j->anchor_);
  Vec3 world_axis = glm::normalize(o.transform_direction(j->axis_));
  btTransform ta = a->rb->getCenterOfMassTransform();
  btVector3 pivot_a = ta.inverse() * bt(world_anchor);
  // The transpose of a rotation matrix is its inverse; an axis is a direction, so no translation
  // is applied.
  btVector3 axis_a = ta.getBasis().transpose() * bt(world_axis);
  if (b) {
    btTransform tb = b->rb->getCenterOfMassTransform();
    btVector3 pivot_b = tb.inverse() * bt(world_anchor);
    btVector3 axis_b = tb.getBasis().transpose() * bt(world_axis);
    r.constraint =
        std::make_unique<btHingeConstraint>(*a->rb, *b->rb, pivot_a, pivot_b, axis_a, axis_b);
  } else {
    // With no connected body, the hinge holds to a fixed place in the world.
    r.constraint = std::make_unique<btHingeConstraint>(*a->rb, pivot_a, axis_a);
  }
  if (j->use_limits_)
    // Firm limits: a door slammed open stops close to its end, not well past it.
    r.constraint->setLimit(j->limits_.min * kDegToRad, j->limits_.max * kDegToRad, 0.9f, 0.8f,
                           0.3f);
  // Set only once the constraint exists; keep_joints_in_place and drop_joints_of find the joint
  // through them.
  r.a = a;
  r.b = b;
  j->reference_ = j->relative_rotation();
  // Passing true stops the two linked bodies from colliding with each other.
  dynamics.addConstraint(r.constraint.get(), true);
  a->rb->activate(true);
}

}  // namespace engine::physics_internal
