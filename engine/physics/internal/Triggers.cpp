// Trigger pairs: a trigger only needs to know whether something is inside it, so
// its pairs are answered with a plain overlap test instead of contact points (the
// city's car sensors and zones overlap scenery and bodies all the time, and deep
// overlaps are the dearest thing for a contact solver to measure).
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/Impl.h"

namespace engine::physics_internal {

namespace {

Actor* trigger_actor_of(const btCollisionObject* o) {
  return static_cast<Actor*>(o->getUserPointer());
}

bool sphere_sphere(const btSphereShape& a, const btTransform& ta, const btSphereShape& b,
                   const btTransform& tb) {
  btScalar r = a.getRadius() + b.getRadius();
  return (tb.getOrigin() - ta.getOrigin()).length2() <= r * r;
}

// As the contact test does it: the box's inner core rounded by its margin.
bool sphere_box(const btSphereShape& s, const btTransform& ts, const btBoxShape& b,
                const btTransform& tb) {
  const btVector3& core = b.getHalfExtentsWithoutMargin();
  btVector3 p = tb.invXform(ts.getOrigin());
  btVector3 q(std::clamp(p.x(), -core.x(), core.x()), std::clamp(p.y(), -core.y(), core.y()),
              std::clamp(p.z(), -core.z(), core.z()));
  btScalar r = s.getRadius() + b.getMargin();
  return (p - q).length2() <= r * r;
}

// Separating axes between two boxes with sharp corners, as the box contact test has them.
bool box_box(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
             const btTransform& tb) {
  constexpr btScalar kEps = 1e-6f;
  btVector3 ha = a.getHalfExtentsWithMargin(), hb = b.getHalfExtentsWithMargin();
  btMatrix3x3 rot = ta.getBasis().transpose() * tb.getBasis();  // b's axes in a's frame
  btVector3 t = ta.getBasis().transpose() * (tb.getOrigin() - ta.getOrigin());
  btScalar r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = rot[i][j];
      ar[i][j] = std::fabs(r[i][j]) + kEps;
    }
  for (int i = 0; i < 3; ++i)
    if (std::fabs(t[i]) > ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2])
      return false;
  for (int j = 0; j < 3; ++j) {
    btScalar d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(d) > ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j] + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      btScalar ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
      btScalar rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Any two convex shapes: their inner cores closer than the two margins overlap.
bool convex_convex(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb) {
  btGjkEpaSolver2::sResults res;
  btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (guess.length2() < 1e-12f) guess.setValue(1, 0, 0);
  if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, res)) return true;  // cores overlap
  return res.distance <= a.getMargin() + b.getMargin();
}

bool overlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
             const btTransform& tb) {
  int ka = a.getShapeType(), kb = b.getShapeType();
  if (ka == SPHERE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
    return sphere_sphere(static_cast<const btSphereShape&>(a), ta,
                         static_cast<const btSphereShape&>(b), tb);
  if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
    return sphere_box(static_cast<const btSphereShape&>(a), ta, static_cast<const btBoxShape&>(b),
                      tb);
  if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
    return sphere_box(static_cast<const btSphereShape&>(b), tb, static_cast<const btBoxShape&>(a),
                      ta);
  if (ka == BOX_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
    return box_box(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b), tb);
  return convex_convex(static_cast<const btConvexShape&>(a), ta,
                       static_cast<const btConvexShape&>(b), tb);
}

// Colliders inside one compound body keep their own layers (as for contacts).
bool child_layers_meet(const btCollisionShape& s0, const btCollisionShape& s1) {
  auto* r0 = static_cast<ColliderRec*>(s0.getUserPointer());
  auto* r1 = static_cast<ColliderRec*>(s1.getUserPointer());
  if (!r0 || !r1) return true;
  return r0->impl->world.layers().collides(r0->collider->object().layer(),
                                           r1->collider->object().layer());
}

bool aabbs_meet(const btVector3& min0, const btVector3& max0, const btVector3& min1,
                const btVector3& max1) {
  return min0.x() <= max1.x() && min1.x() <= max0.x() && min0.y() <= max1.y() &&
         min1.y() <= max0.y() && min0.z() <= max1.z() && min1.z() <= max0.z();
}

}  // namespace

bool Impl::trigger_pair(btBroadphasePair& pair, btCollisionDispatcher& d) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  Actor* a0 = trigger_actor_of(o0);
  Actor* a1 = trigger_actor_of(o1);
  if (!a0 || !a1) return false;
  if (a0->kind != ActorKind::Trigger && a1->kind != ActorKind::Trigger) return false;
  // The trigger first: it is always one convex shape on an object of its own.
  bool flip = a0->kind != ActorKind::Trigger;
  const btCollisionObject* trig = flip ? o1 : o0;
  const btCollisionObject* other = flip ? o0 : o1;
  const btCollisionShape* ts = trig->getCollisionShape();
  const btCollisionShape* os = other->getCollisionShape();
  if (!ts->isConvex()) return false;
  if (!os->isConvex() && !os->isCompound()) return false;  // scenery meshes: the full test
  if (os->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(os);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (!compound->getChildShape(i)->isConvex()) return false;
  }
  // Nothing of the full test may linger for this pair.
  if (pair.m_algorithm) {
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  }
  if (!d.needsCollision(o0, o1)) return true;
  ColliderRec* trig_rec = resolve_rec(trig, -1);
  if (!trig_rec) return true;
  const btTransform& tt = trig->getWorldTransform();
  if (!os->isCompound()) {
    if (overlap(*ts, tt, *os, other->getWorldTransform()))
      if (ColliderRec* r = resolve_rec(other, -1))
        trigger_hits.push_back(flip ? TriggerHit{r, trig_rec} : TriggerHit{trig_rec, r});
    return true;
  }
  const auto* compound = static_cast<const btCompoundShape*>(os);
  btVector3 tmin, tmax;
  ts->getAabb(tt, tmin, tmax);
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    const btCollisionShape* child = compound->getChildShape(i);
    if (!child_layers_meet(*ts, *child)) continue;
    btTransform ct = other->getWorldTransform() * compound->getChildTransform(i);
    btVector3 cmin, cmax;
    child->getAabb(ct, cmin, cmax);
    if (!aabbs_meet(tmin, tmax, cmin, cmax) || !overlap(*ts, tt, *child, ct)) continue;
    if (ColliderRec* r = resolve_rec(other, i))
      trigger_hits.push_back(flip ? TriggerHit{r, trig_rec} : TriggerHit{trig_rec, r});
  }
  return true;
}

}  // namespace engine::physics_internal
