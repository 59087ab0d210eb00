// Contacts of colliders carried by a character: a figure's feet hang below its
// capsule controller with no body, so Bullet pairs them with nothing that stands
// still. The character is the moving side of such a pair, so each step the
// carried colliders that someone listens to are tested against the scenery and
// bodies near them, with a closest-point test per shape (no contact manifolds).
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/Impl.h"

namespace engine::physics_internal {

namespace {

// As for Bullet's contacts: surfaces this close count as touching, beyond the
// skin the character keeps between its capsule and the ground (its feet hang that
// much above what it stands on). A pair that touched last step holds to a little
// farther, so a foot resting on the ground does not flicker in and out.
constexpr float kTouch = 0.01f;
constexpr float kHold = 2 * kTouch;

Actor* carried_actor_of(const btCollisionObject* o) {
  return static_cast<Actor*>(o->getUserPointer());
}

// The nearest points of two convex shapes: fills `out` (normal from b towards a)
// and returns whether the surfaces are within `reach`.
bool closest(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
             const btTransform& tb, float reach, PairPoint& out) {
  btGjkEpaSolver2::sResults res;
  btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (guess.length2() < 1e-12f) guess.setValue(1, 0, 0);
  btScalar ma = a.getMargin(), mb = b.getMargin();
  btVector3 normal, on_a, on_b;
  btScalar separation;
  // The cores (shapes without their margins) apart: the margins close the gap.
  if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, res) && res.distance > 1e-6f) {
    separation = res.distance - ma - mb;
    if (separation > reach) return false;
    normal = (res.witnesses[0] - res.witnesses[1]) / res.distance;
    on_a = res.witnesses[0] - normal * ma;
    on_b = res.witnesses[1] + normal * mb;
  } else {
    if (!btGjkEpaSolver2::Penetration(&a, ta, &b, tb, guess, res)) return false;
    separation = res.distance;
    normal = res.normal;
    if (normal.length2() < 1e-12f) normal.setValue(0, 1, 0);
    normal.normalize();
    if (normal.dot(ta.getOrigin() - tb.getOrigin()) < 0) normal = -normal;
    on_a = res.witnesses[0];
    on_b = res.witnesses[1];
  }
  out.point = to_vec((on_a + on_b) * 0.5f);
  out.normal_on_b = to_vec(normal);
  out.distance = separation;
  return true;
}

// The nearest triangle of a scenery mesh within reach.
struct NearestTriangle : btTriangleCallback {
  const btConvexShape& shape;
  const btTransform& ts;
  const btTransform& tm;
  float reach;
  bool found = false;
  PairPoint best;
  NearestTriangle(const btConvexShape& s, const btTransform& t, const btTransform& m, float r)
      : shape(s), ts(t), tm(m), reach(r) {}
  void processTriangle(btVector3* tri, int, int) override {
    btTriangleShape triangle(tri[0], tri[1], tri[2]);
    triangle.setMargin(0);
    PairPoint p;
    if (!closest(shape, ts, triangle, tm, reach, p)) return;
    if (found && p.distance >= best.distance) return;
    found = true;
    best = p;
  }
};

bool closest_any(const btConvexShape& a, const btTransform& ta, const btCollisionShape& b,
                 const btTransform& tb, float reach, PairPoint& out) {
  if (b.isConvex()) return closest(a, ta, static_cast<const btConvexShape&>(b), tb, reach, out);
  if (!b.isConcave()) return false;
  btVector3 min, max;
  a.getAabb(tb.inverseTimes(ta), min, max);  // in the mesh's frame
  btVector3 pad(reach, reach, reach);
  NearestTriangle near(a, ta, tb, reach);
  static_cast<const btConcaveShape&>(b).processAllTriangles(&near, min - pad, max + pad);
  if (near.found) out = near.best;
  return near.found;
}

struct Near : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>& out;
  explicit Near(std::vector<const btCollisionObject*>& o) : out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// The character controller the collider hangs below, if it is in the simulation.
CharacterController* carrier_of(const SceneObject& o) {
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (auto* cc = p->get_component<CharacterController>())
      return cc->live() ? const_cast<CharacterController*>(cc) : nullptr;
  return nullptr;
}

}  // namespace

void Impl::carried_contacts(size_t& count) {
  const Layers& layers = world.layers();
  for (ColliderRec* rec : carried) {
    if (!rec->in_sim || !rec->object || !rec->shape || !rec->shape->isConvex()) continue;
    const SceneObject& self_obj = *rec->obj;
    // Nobody hears about colliders on objects without behaviours: nothing to find.
    if (!listens(&self_obj)) continue;
    CharacterController* carrier = carrier_of(self_obj);
    if (!carrier || attached_body(*rec)) continue;  // a body of its own now: Bullet pairs it
    const SceneObject* family = &carrier->object();
    Collider* self = rec->collider;
    const int self_layer = self_obj.layer();
    const auto& shape = static_cast<const btConvexShape&>(*rec->shape);
    const btTransform& ts = rec->object->getWorldTransform();
    btVector3 min, max;
    shape.getAabb(ts, min, max);
    const float skin = std::max(0.0f, carrier->skin_width());
    const float touch = skin + kTouch, hold = skin + kHold;
    btVector3 pad(hold, hold, hold);
    carried_near.clear();
    Near near(carried_near);
    broadphase.aabbTest(min - pad, max + pad, near);
    const Vec3 self_velocity = carrier->velocity();

    auto add = [&](Collider* other, const Actor& other_actor, const btCollisionShape& other_shape,
                   const btTransform& to) {
      bool swapped = other < self;
      PairKey key{swapped ? other : self, swapped ? self : other, true};
      if (next_index.count(key)) return;
      PairPoint point;
      float reach = pair_index.count(key) ? hold : touch;
      if (!closest_any(shape, ts, other_shape, to, reach, point)) return;
      next_index.emplace(key, count);
      if (count == next_pairs.size()) next_pairs.emplace_back();
      Pair& p = next_pairs[count++];
      p.key = key;
      p.trigger = false;
      p.dropped = false;
      p.points.clear();
      Vec3 other_velocity(0);
      if (other_actor.kind == ActorKind::Body) {
        const BodyRec& b = *other_actor.body;
        btVector3 at = bt(point.point);
        other_velocity =
            b.body->is_kinematic()
                ? to_vec(b.rb->getVelocityInLocalPoint(at - b.rb->getCenterOfMassPosition()))
                : to_vec(b.pre_velocity + b.pre_angular.cross(at - b.pre_com));
      }
      // Pairs keep b's velocity minus a's, and the normal from b towards a.
      p.relative_velocity =
          swapped ? self_velocity - other_velocity : other_velocity - self_velocity;
      if (swapped) point.normal_on_b = -point.normal_on_b;
      p.points.push_back(point);
    };

    for (const btCollisionObject* o : carried_near) {
      if (o == rec->object.get()) continue;
      const Actor* a = carried_actor_of(o);
      if (!a) continue;
      if (a->kind == ActorKind::Static) {
        Collider* other = a->collider->collider;
        // Another character's carried parts are part of that character.
        if (!other->live() || other->is_trigger() || a->collider->carried) continue;
        const SceneObject& oo = other->object();
        if (oo.is_child_of(family) || !layers.collides(self_layer, oo.layer())) continue;
        add(other, *a, *o->getCollisionShape(), o->getWorldTransform());
      } else if (a->kind == ActorKind::Body) {
        const BodyRec& b = *a->body;
        if (!b.body->detect_collisions() || !b.compound || b.children.empty()) continue;
        if (b.body->object().is_child_of(family)) continue;
        const btCompoundShape& compound = *b.compound;
        for (int i = 0; i < compound.getNumChildShapes() && i < int(b.children.size()); ++i) {
          Collider* other = b.children[i]->collider;
          if (!layers.collides(self_layer, other->object().layer())) continue;
          btTransform ct = o->getWorldTransform() * compound.getChildTransform(i);
          const btCollisionShape& child = *compound.getChildShape(i);
          btVector3 cmin, cmax;
          child.getAabb(ct, cmin, cmax);
          if (cmin.x() > max.x() + hold || cmax.x() < min.x() - hold || cmin.y() > max.y() + hold ||
              cmax.y() < min.y() - hold || cmin.z() > max.z() + hold || cmax.z() < min.z() - hold)
            continue;
          add(other, *a, child, ct);
        }
      }
      // Triggers report the carrier's capsule; other characters meet it too.
    }
  }
}

}  // namespace engine::physics_internal
