// Ray and sweep queries against the simulation, filtered per collider.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/Impl.h"

namespace engine::physics_internal {

namespace {

// Null for an object without an actor, such as the temporary probes built below; accepts() turns
// those away.
Actor* query_actor_of(const btCollisionObject* o) {
  return static_cast<Actor*>(o->getUserPointer());
}

// Bullet puts a compound child's index in m_triangleIndex too, so one number serves for mesh
// triangles and body parts. -1 means a plain shape with no parts.
int child_index(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

// Collects ray hits in one of two modes. With all false, hits holds at most one entry, the nearest
// so far, and m_closestHitFraction shrinks with it. With all true, that fraction stays at its
// start, so Bullet goes on reporting hits behind the first. The filter is held by reference and
// must outlive the ray test.
struct RayCallback : btCollisionWorld::RayResultCallback {
  const Impl& impl;
  const QueryFilter& filter;
  bool all;
  btVector3 from, to;
  std::vector<QueryHit> hits;
  RayCallback(const Impl& i, const QueryFilter& f, bool a, btVector3 fr, btVector3 t)
      : impl(i), filter(f), all(a), from(fr), to(t) {
    // The GJK ray cast stays exact against large boxes (ground slabs, long walls).
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  // Not a pure filter: an accepted box is tested right here and its hit recorded before Bullet is
  // told to skip it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!impl.accepts(filter, o)) return false;
    // Bullet's iterative ray cast loses precision on large boxes (ground slabs, long
    // walls); standalone boxes are answered exactly here instead.
    if (o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      // Bullet declares this hook const, yet recording a hit changes the callback, hence the cast.
      // Returning false afterwards keeps Bullet from testing the same box again.
      const_cast<RayCallback*>(this)->ray_box(o);
      return false;
    }
    return true;
  }
  // Slab test in the box's own frame: the ray is cut against each pair of faces, and what remains
  // between t_in and t_out lies inside the box. With half extents of 1 and a ray along x from -3
  // to 3, d is 6, t0 is 2/6 and t1 is 4/6, so it enters at fraction 0.333 with normal -x.
  void ray_box(const btCollisionObject* o) {
    const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
    btVector3 half = box->getHalfExtentsWithMargin();
    btTransform inv = o->getWorldTransform().inverse();
    btVector3 a = inv * from, b = inv * to, d = b - a;
    // Starting from 0 and 1 limits the result to the segment. A box behind the start drives t_out
    // below 0, one past the end drives t_in above 1, and both leave through the t_in > t_out test.
    btScalar t_in = 0, t_out = 1;
    int axis_in = -1;
    btScalar sign_in = 0;
    for (int i = 0; i < 3; ++i) {
      // A ray parallel to this pair of faces would divide by almost zero. It misses if it starts
      // outside them; otherwise this axis sets no limit.
      if (std::fabs(d[i]) < 1e-12f) {
        if (a[i] < -half[i] || a[i] > half[i]) return;
        continue;
      }
      btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
      // Moving along +axis the ray enters by the low face, whose normal is negative. Moving the
      // other way makes t0 the larger, so the swap also flips the sign.
      btScalar s = -1;
      if (t0 > t1) {
        std::swap(t0, t1);
        s = 1;
      }
      // The last slab entered is where the ray meets the box, so its axis gives the normal. A
      // start exactly on a face yields t0 = 0, which does not pass this test.
      if (t0 > t_in) {
        t_in = t0;
        axis_in = i;
        sign_in = s;
      }
      t_out = std::min(t_out, t1);
      if (t_in > t_out) return;
    }
    if (axis_in < 0) return;  // starts inside: like Bullet, a ray leaving a solid does not hit it
    btVector3 local_n(0, 0, 0);
    local_n[axis_in] = sign_in;
    // The null shape info makes child_index() return -1, meaning the object's sole collider. The
    // normal is already turned to world space, which the true passed below says.
    btCollisionWorld::LocalRayResult r(o, nullptr, o->getWorldTransform().getBasis() * local_n,
                                       t_in);
    // addSingleResult() replaces the nearest hit without comparing, so the comparison has to be
    // made here; boxes do not go through Bullet's own check.
    if (all || t_in < m_closestHitFraction) addSingleResult(r, true);
  }
  // The returned fraction tells Bullet how far the rest of the ray still matters. Handing back the
  // old one for a refused hit lets the ray pass through to what lies behind.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    ColliderRec* rec = impl.resolve_rec(r.m_collisionObject, child_index(r.m_localShapeInfo));
    // needsCollision() lets a compound body through whole, so the part that was hit has its layer
    // and trigger state checked here.
    if (!rec || !impl.accepts(filter, *rec)) return m_closestHitFraction;
    btVector3 n = normal_in_world
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    QueryHit h{rec, r.m_hitFraction, to_vec(from.lerp(to, r.m_hitFraction)),
               to_vec(n.normalized())};
    m_collisionObject = r.m_collisionObject;
    if (all) {
      hits.push_back(h);
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    hits.assign(1, h);
    return r.m_hitFraction;
  }
};

// Collects sweep hits: best is the nearest one, or with all set, hits gets one entry per collider
// and the sweep is not shortened. direction must be unit length, because the facing test below
// compares against a cosine.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const Impl& impl;
  const QueryFilter& filter;
  btVector3 direction;
  std::optional<QueryHit> best;
  bool all = false;
  std::vector<QueryHit> hits;  // with `all`: the nearest hit of each collider
  SweepCallback(const Impl& i, const QueryFilter& f, btVector3 dir, bool a = false)
      : impl(i), filter(f), direction(dir), all(a) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return impl.accepts(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    ColliderRec* rec = impl.resolve_rec(r.m_hitCollisionObject, child_index(r.m_localShapeInfo));
    if (!rec || !impl.accepts(filter, *rec)) return m_closestHitFraction;
    btVector3 n = normal_in_world
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A zero normal cannot be normalised and says nothing about facing, so the hit is dropped.
    if (n.length2() < 1e-12f) return m_closestHitFraction;
    // With both vectors unit length the dot product is -1 for a head-on surface and 0 for one
    // grazed side-on, which is ignored.
    n.normalize();
    // Surfaces the sweep moves along or away from do not stop it.
    if (n.dot(direction) > -1e-4f) return m_closestHitFraction;
    if (all) {
      QueryHit h{rec, r.m_hitFraction, to_vec(r.m_hitPointLocal), to_vec(n)};
      // A mesh or a body can report one collider several times, in no order of distance, so the
      // nearer report replaces the stored one.
      auto same =
          std::find_if(hits.begin(), hits.end(), [&](const QueryHit& o) { return o.rec == rec; });
      if (same == hits.end())
        hits.push_back(h);
      else if (h.fraction < same->fraction)
        *same = h;
      return m_closestHitFraction;
    }
    // m_closestHitFraction starts at 1, so without the check on best a first hit at the very end
    // of the sweep would be lost. On a tie the earlier hit stays.
    if (r.m_hitFraction >= m_closestHitFraction && best) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best = QueryHit{rec, r.m_hitFraction, to_vec(r.m_hitPointLocal), to_vec(n)};
    return r.m_hitFraction;
  }
};

// Metres: shapes pressed together by less than this only touch.
constexpr btScalar kOverlapSlop = 0.005f;

// Gathers the colliders that penetrate the probe, without duplicates and in the order first
// reported.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const Impl& impl;
  const QueryFilter& filter;
  const btCollisionObject* probe;
  std::vector<ColliderRec*> found;
  OverlapCallback(const Impl& i, const QueryFilter& f, const btCollisionObject* p)
      : impl(i), filter(f), probe(p) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return o != probe && impl.accepts(filter, o);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int index_a,
                           const btCollisionObjectWrapper* b, int, int index_b) override {
    // Distance is negative when shapes penetrate: -0.003 is dropped here, -0.02 counts.
    if (cp.getDistance() > -kOverlapSlop) return 0;  // touching is not overlapping
    // Bullet may pass the pair in either order, so the probe is recognised by its address, and the
    // index must come from the same side as the other object.
    bool a_is_probe = a->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = a_is_probe ? b : a;
    int index = a_is_probe ? index_b : index_a;
    ColliderRec* rec = impl.resolve_rec(other->getCollisionObject(), index);
    if (!rec || !impl.accepts(filter, *rec)) return 0;
    // One collider can yield several contact points; it is listed once.
    if (std::find(found.begin(), found.end(), rec) == found.end()) found.push_back(rec);
    return 0;
  }
};

}  // namespace

// The probe is a local object that is not added to the world. It borrows the shape, which must
// live until the contact test returns.
std::vector<ColliderRec*> Impl::overlapping(btCollisionShape& shape, const btTransform& pose,
                                            const QueryFilter& f) {
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback cb(*this, f, &probe);
  dynamics.contactTest(&probe, cb);
  return cb.found;
}

// First stage of the filter, run per object before any exact test. An object holding one collider
// is settled here; a body is let through if it has children and is not the skipped one, since its
// parts may differ in layer or trigger state.
bool Impl::accepts(const QueryFilter& f, const btCollisionObject* o) const {
  if (o == f.skip_object) return false;
  Actor* a = query_actor_of(o);
  if (!a) return false;
  if (a->kind == ActorKind::Body) {
    if (a->body == f.skip_body || a->body->children.empty()) return false;
    return true;  // each child is checked on its hit
  }
  return accepts(f, *a->collider);
}

// Second stage, per collider. Every test must pass; the result callbacks run it again on the
// collider they resolve.
bool Impl::accepts(const QueryFilter& f, const ColliderRec& r) const {
  Collider* c = r.collider;
  if (!c->live()) return false;
  if (c->is_trigger() && !f.hit_triggers) return false;
  const SceneObject& o = c->object();
  // A layer of 0 or more selects the layer collision table and leaves the mask unread; a negative
  // one selects the mask.
  if (f.collide_with_layer >= 0) {
    if (!world.layers().collides(f.collide_with_layer, o.layer())) return false;
  } else if (!f.mask.contains(o.layer())) {
    return false;
  }
  if (f.skip_body && r.owner == f.skip_body) return false;
  // Leaves out the given object itself as well as those below it.
  if (f.skip_family && (&o == f.skip_family || o.is_child_of(f.skip_family))) return false;
  return true;
}

// Takes two end points, not a direction; a hit's fraction is 0 at from and 1 at to.
std::optional<QueryHit> Impl::ray_closest(Vec3 from, Vec3 to, const QueryFilter& f) {
  RayCallback cb(*this, f, false, bt(from), bt(to));
  dynamics.rayTest(bt(from), bt(to), cb);
  if (cb.hits.empty()) return std::nullopt;
  return cb.hits.front();
}

std::vector<QueryHit> Impl::ray_all(Vec3 from, Vec3 to, const QueryFilter& f) {
  RayCallback cb(*this, f, true, bt(from), bt(to));
  dynamics.rayTest(bt(from), bt(to), cb);
  // Bullet reports in traversal order, so the hits are sorted by distance. The stable sort keeps
  // report order among equals, which decides the duplicate kept below.
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const QueryHit& a, const QueryHit& b) { return a.fraction < b.fraction; });
  // A concave mesh may answer twice for one collider at the same spot; keep the first.
  std::vector<QueryHit> out;
  // Both the collider and the fraction must match. A mesh crossed at 0.2 and again at 0.6 keeps
  // both hits.
  for (const QueryHit& h : cb.hits) {
    bool dup = false;
    for (const QueryHit& o : out)
      if (o.rec == h.rec && std::abs(o.fraction - h.fraction) < 1e-6f) dup = true;
    if (!dup) out.push_back(h);
  }
  return out;
}

std::optional<QueryHit> Impl::sweep(const btConvexShape& shape, const btTransform& from,
                                    const btTransform& to, const QueryFilter& f) {
  btVector3 dir = to.getOrigin() - from.getOrigin();
  // Without movement there is no direction to judge surfaces by, so a sweep that merely turns in
  // place finds nothing.
  if (dir.length2() < 1e-14f) return std::nullopt;
  SweepCallback cb(*this, f, dir.normalized());
  dynamics.convexSweepTest(&shape, from, to, cb, 0);
  return cb.best;
}

// Finds colliders the sphere already penetrates by at least depth, deepest first, one hit per
// collider. They come back with fraction 0, as hits at the very start of a move.
std::vector<QueryHit> Impl::starts_inside(Vec3 at, float radius, float depth,
                                          const QueryFilter& f) {
  struct Overlaps : btCollisionWorld::ContactResultCallback {
    const Impl& impl;
    const QueryFilter& filter;
    const btCollisionObject* probe;
    float depth;
    std::vector<QueryHit> found;  // fraction holds minus the deepest penetration
    Overlaps(const Impl& i, const QueryFilter& fl, const btCollisionObject* p, float d)
        : impl(i), filter(fl), probe(p), depth(d) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl.accepts(filter, static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      const btCollisionObjectWrapper* other = a->getCollisionObject() == probe ? b : a;
      const float d = cp.getDistance();
      if (d > -depth) return 0;
      // A part of a body answers with its own index; a mesh with a triangle's, ignored.
      ColliderRec* rec = impl.resolve_rec(other->getCollisionObject(), other->m_index);
      if (!rec || !impl.accepts(filter, *rec)) return 0;
      auto same =
          std::find_if(found.begin(), found.end(), [&](const QueryHit& h) { return h.rec == rec; });
      const bool on_b = other == b;
      // Bullet's normal points from B towards A. Negating it when the collider is A makes the
      // result point from the collider towards the sphere in both cases.
      const btVector3 n = on_b ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      QueryHit h{rec, d, to_vec(on_b ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA()),
                 to_vec(n)};
      if (same == found.end())
        found.push_back(h);
      else if (d < same->fraction)
        *same = h;
      return 0;
    }
  };
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  btTransform pose;
  pose.setIdentity();
  pose.setOrigin(bt(at));
  probe.setWorldTransform(pose);
  Overlaps cb(*this, f, &probe, depth);
  dynamics.contactTest(&probe, cb);
  // fraction still holds the signed distance, so ascending order puts -0.3 before -0.1. It has to
  // be sorted before the loop below overwrites it with 0.
  std::stable_sort(cb.found.begin(), cb.found.end(),
                   [](const QueryHit& a, const QueryHit& b) { return a.fraction < b.fraction; });
  for (QueryHit& h : cb.found) h.fraction = 0;
  return cb.found;
}

std::vector<QueryHit> Impl::sweep_all(const btConvexShape& shape, const btTransform& from,
                                      const btTransform& to, const QueryFilter& f) {
  btVector3 dir = to.getOrigin() - from.getOrigin();
  if (dir.length2() < 1e-14f) return {};
  SweepCallback cb(*this, f, dir.normalized(), true);
  dynamics.convexSweepTest(&shape, from, to, cb, 0);
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const QueryHit& a, const QueryHit& b) { return a.fraction < b.fraction; });
  return cb.hits;
}

// Collects candidates by bounding box so that several casts can share one broadphase walk through
// sweep_among() and ray_among(). The box must cover those casts whole, or they miss what lies
// outside it. The pointers are borrowed and hold while the objects stay in the broadphase.
void Impl::gather(const btVector3& min, const btVector3& max, const QueryFilter& f,
                  std::vector<btCollisionObject*>& out) {
  struct Collect : btBroadphaseAabbCallback {
    const Impl& impl;
    const QueryFilter& filter;
    std::vector<btCollisionObject*>& out;
    Collect(const Impl& i, const QueryFilter& fl, std::vector<btCollisionObject*>& o)
        : impl(i), filter(fl), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (impl.accepts(filter, o)) out.push_back(o);
      // True asks the broadphase to continue.
      return true;
    }
  } collect(*this, f, out);
  out.clear();
  broadphase.aabbTest(min, max, collect);
}

// Like sweep(), but over a gathered list. The loop does not run the per-object filter, so
// skip_object takes effect through the gather() that built the list.
std::optional<QueryHit> Impl::sweep_among(const std::vector<btCollisionObject*>& near,
                                          const btConvexShape& shape, const btTransform& from,
                                          const btTransform& to, const QueryFilter& f) {
  btVector3 dir = to.getOrigin() - from.getOrigin();
  if (dir.length2() < 1e-14f) return std::nullopt;
  SweepCallback cb(*this, f, dir.normalized());
  // The cast's box and ray as the broadphase's ray walk has them, so that the same
  // objects are tested in the same order.
  btVector3 lin, ang;
  btTransformUtil::calculateVelocity(from, to, 1.0f, lin, ang);
  btTransform turn;
  turn.setIdentity();
  turn.setRotation(from.getRotation());
  btVector3 cast_min, cast_max;
  // The box is taken around the origin with the turning included, so it holds for any position
  // along the path.
  shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), ang, 1.0f, cast_min, cast_max);
  btVector3 ray = dir.fuzzyZero() ? btVector3(0, 0, 0) : dir.normalized();
  btVector3 inverse;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    // A huge number stands in for 1/0 on an axis without movement. signs then picks which bound
    // the ray meets first.
    inverse[i] = ray[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / ray[i];
    signs[i] = inverse[i] < 0;
  }
  // ray is unit length, so this is the length of the move and the box test works in distance, not
  // in fractions.
  btScalar lambda_max = ray.dot(dir);
  for (btCollisionObject* o : near) {
    if (cb.m_closestHitFraction == 0) break;
    const btDbvtVolume& v = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf->volume;
    // Growing the object's box by the cast's lets a plain ray stand for the moving shape. An
    // object from 4 to 6 and a cast box from -0.5 to 0.5 give 3.5 to 6.5.
    btVector3 bounds[2] = {v.Mins() - cast_max, v.Maxs() - cast_min};
    btScalar tmin = 1, lambda_min = 0;
    if (!btRayAabb2(from.getOrigin(), inverse, signs, bounds, tmin, lambda_min, lambda_max))
      continue;
    btCollisionWorld::objectQuerySingle(&shape, from, to, o, o->getCollisionShape(),
                                        o->getWorldTransform(), cb, 0);
  }
  return cb.best;
}

std::optional<QueryHit> Impl::ray_among(const std::vector<btCollisionObject*>& near, Vec3 from,
                                        Vec3 to, const QueryFilter& f) {
  btVector3 a = bt(from), b = bt(to);
  // A ray too short to normalise goes to the world query, where sweep_among() returns nothing
  // instead.
  if ((b - a).length2() < 1e-14f) return ray_closest(from, to, f);
  RayCallback cb(*this, f, false, a, b);
  // The ray as the broadphase's ray walk has it, so that the same objects are
  // tested in the same order.
  btVector3 dir = (b - a).normalized();
  btVector3 inverse;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
    signs[i] = inverse[i] < 0;
  }
  btScalar lambda_max = dir.dot(b - a);
  btTransform ta, tb;
  ta.setIdentity();
  ta.setOrigin(a);
  tb.setIdentity();
  tb.setOrigin(b);
  for (btCollisionObject* o : near) {
    // Nothing can be nearer than fraction 0.
    if (cb.m_closestHitFraction == 0) break;
    btBroadphaseProxy* handle = o->getBroadphaseHandle();
    const btDbvtVolume& v = static_cast<const btDbvtProxy*>(handle)->leaf->volume;
    btVector3 bounds[2] = {v.Mins(), v.Maxs()};
    btScalar tmin = 1, lambda_min = 0;
    if (!btRayAabb2(a, inverse, signs, bounds, tmin, lambda_min, lambda_max)) continue;
    // rayTestSingle() does not consult the filter, so it is called by hand. This is also where
    // standalone boxes get their answer.
    if (cb.needsCollision(handle))
      btCollisionWorld::rayTestSingle(ta, tb, o, o->getCollisionShape(), o->getWorldTransform(),
                                      cb);
  }
  if (cb.hits.empty()) return std::nullopt;
  return cb.hits.front();
}

// length is the full length of the cast, so a fraction of 0.25 over 8 gives a distance of 2.
RaycastHit Impl::to_hit(const QueryHit& h, float length) const {
  RaycastHit out;
  out.collider = h.rec->collider;
  out.object = &out.collider->object();
  out.body = out.collider->attached_body();
  out.point = h.point;
  out.normal = h.normal;
  out.distance = h.fraction * length;
  return out;
}

}  // namespace engine::physics_internal
