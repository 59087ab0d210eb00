// Contact and trigger bookkeeping: which collider pairs touch after each
// step, and the begin / stay / end callbacks that follow from the changes.
#include <algorithm>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/Impl.h"

namespace engine::physics_internal {

namespace {

// Bullet keeps points a little apart as touching; beyond this they are not.
constexpr float kContactSlop = 0.01f;

// A point of a strike a collider gives way to: softened, and not pushed out of.
constexpr int kGiveWayFlags = BT_CONTACT_FLAG_HAS_CONTACT_CFM | BT_CONTACT_FLAG_HAS_CONTACT_ERP;

enum Phase { kBegin = 0, kStay = 1, kEnd = 2 };

// Impl::listeners: who hears about a collider.
constexpr int kOwnHears = 1;   // its own object
constexpr int kBodyHears = 2;  // its body's object, when that is another one

Actor* event_actor_of(const btCollisionObject* o) {
  return static_cast<Actor*>(o->getUserPointer());
}

// Velocity of an actor's material at a world point as it was before the step.
Vec3 velocity_at(const Actor& a, const btVector3& p) {
  if (a.kind == ActorKind::Body) {
    const BodyRec& b = *a.body;
    if (b.body->is_kinematic())
      return to_vec(b.rb->getVelocityInLocalPoint(p - b.rb->getCenterOfMassPosition()));
    return to_vec(b.pre_velocity + b.pre_angular.cross(p - b.pre_com));
  }
  if (a.kind == ActorKind::Controller)
    return static_cast<CharacterController*>(a.collider->collider)->velocity();
  return Vec3(0);
}

// An object known to listen; returns whether any behaviour was called.
template <class Fn>
bool send_to_object(SceneObject* o, Fn&& fn) {
  bool called = false;
  for (Behaviour* b : o->get_components<Behaviour>())
    if (b->attached()) {
      fn(b);
      called = true;
    }
  return called;
}

// The collider's own object, and its body's object when that is another one, as
// `heard` (Impl::listeners) found them just before. Once a callback has run, the
// body and whether it listens are looked up again. Returns whether any behaviour was called.
template <class Fn>
bool send_to(Impl& m, Collider* c, int heard, Fn&& fn) {
  SceneObject* o = &c->object();
  bool called = (heard & kOwnHears) && send_to_object(o, fn);
  RigidBody* body = c->attached_body();
  if (!body || &body->object() == o) return called;
  SceneObject* bo = &body->object();
  if (called ? m.listens(bo) : (heard & kBodyHears) != 0) called |= send_to_object(bo, fn);
  return called;
}

Contact make_contact(Collider* self, Collider* other, Vec3 relative_velocity) {
  Contact c;
  c.collider = other;
  c.object = &other->object();
  c.body = other->attached_body();
  c.root = other->object().root();
  c.self_collider = self;
  c.relative_velocity = relative_velocity;
  return c;
}

}  // namespace

bool Impl::is_behaviour(const Component& c) {
  const std::type_info* type = &typeid(c);
  TypeSlot& slot = behaviour_types[(reinterpret_cast<uintptr_t>(type) >> 4) & 255];
  if (slot.type != type) {
    slot.type = type;
    slot.behaviour = dynamic_cast<const Behaviour*>(&c) != nullptr;
  }
  return slot.behaviour;
}

bool Impl::listens(const SceneObject* o) {
  if (!o || !o->active_in_hierarchy() || o->destroying()) return false;
  for (const auto& c : o->components())
    if (c->attached() && is_behaviour(*c)) return true;
  return false;
}

// Whether a behaviour would hear about the collider (see send_to).
int Impl::listeners(Collider* c) {
  const SceneObject* o = &c->object();
  int heard = listens(o) ? kOwnHears : 0;
  RigidBody* body = c->attached_body();
  if (body && &body->object() != o && listens(&body->object())) heard |= kBodyHears;
  return heard;
}

RigidBody* Impl::attached_body(ColliderRec& r) {
  if (r.is_controller) return nullptr;
  const SceneObject* o = &r.collider->object();
  if (r.depth > 0 && r.body_bodies_version == bodies_version) {
    bool same = true;
    for (int i = 0; i < r.depth && same; ++i) {
      same = o == r.chain[i];
      if (same) o = o->parent();
    }
    // Without a body the chain ends at the root.
    if (same && (r.attached || !o)) return r.attached;
    o = &r.collider->object();
  }
  r.depth = 0;
  r.body_bodies_version = bodies_version;
  r.attached = nullptr;
  int depth = 0;
  for (; o; o = o->parent()) {
    if (depth < ColliderRec::kChain) r.chain[depth] = o;
    ++depth;
    if (RigidBody* b = o->get_component<RigidBody>()) {
      r.attached = b;
      break;
    }
  }
  if (depth <= ColliderRec::kChain) r.depth = depth;
  return r.attached;
}

ColliderRec* Impl::resolve_rec(const btCollisionObject* o, int index) const {
  Actor* a = event_actor_of(o);
  if (!a) return nullptr;
  if (a->kind != ActorKind::Body) return a->collider;
  const auto& children = a->body->children;
  if (index >= 0 && index < int(children.size())) return children[index];
  return children.size() == 1 ? children[0] : nullptr;
}

Collider* Impl::resolve(const btCollisionObject* o, int index) const {
  ColliderRec* r = resolve_rec(o, index);
  return r ? r->collider : nullptr;
}

void Impl::give_way_pair(btBroadphasePair& pair) {
  if (!pair.m_algorithm) return;
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  Actor* a0 = event_actor_of(o0);
  Actor* a1 = event_actor_of(o1);
  // The static side and the body striking it; a kinematic body pushes through nothing.
  const bool first_static = a0->kind == ActorKind::Static;
  Actor* scenery = first_static ? a0 : a1;
  Actor* striker = first_static ? a1 : a0;
  if (scenery->kind != ActorKind::Static || striker->kind != ActorKind::Body) return;
  const Collider& yielding = *scenery->collider->collider;
  if (!(yielding.give_way_speed() > 0) || striker->body->body->is_kinematic()) return;
  const btRigidBody& rb = *striker->body->rb;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  // A compound body meets the collider with one manifold per part: the strike is all of them.
  // Every point Bullet keeps counts, those just short of touching too: the solver would
  // stop the body at them as well.
  float closing = 0;
  int points = 0;
  bool touching_before = false;
  for (int i = 0; i < manifolds.size(); ++i) {
    const btPersistentManifold* m = manifolds[i];
    const bool striker_is_a = m->getBody0() != scenery->collider->object.get();
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      btVector3 out = striker_is_a ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
      btVector3 at = striker_is_a ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB();
      btVector3 v = rb.getVelocityInLocalPoint(at - rb.getCenterOfMassPosition());
      closing = std::max(closing, float(-v.dot(out)));
      ++points;
      // Only the first step of a strike: a collider still there afterwards holds.
      Collider* c0 = resolve(m->getBody0(), pt.m_index0);
      Collider* c1 = resolve(m->getBody1(), pt.m_index1);
      touching_before |=
          !c0 || !c1 || pair_index.count(c0 < c1 ? PairKey{c0, c1} : PairKey{c1, c0}) != 0;
    }
  }
  if (points == 0) return;
  const bool soften = !touching_before && closing > yielding.give_way_speed();
  // Each point's softness adds the inverse mass: shared over all the points, the body meets
  // one free mass. No push out of the overlap: a free body would not push back.
  const btScalar cfm = btScalar(points) * step_seconds / yielding.give_way_mass();
  for (int i = 0; i < manifolds.size(); ++i) {
    btPersistentManifold* m = manifolds[i];
    for (int k = 0; k < m->getNumContacts(); ++k) {
      btManifoldPoint& pt = m->getContactPoint(k);
      if (soften) {
        pt.m_contactPointFlags |= kGiveWayFlags;
        pt.m_contactCFM = cfm;
        pt.m_contactERP = 0;
      } else {
        pt.m_contactPointFlags &= ~kGiveWayFlags;
      }
    }
  }
}

void Impl::gather_and_deliver() {
  size_t count = 0;
  next_index.clear();
  auto add_point = [&](const btCollisionObject* o0, const btCollisionObject* o1, int index0,
                       int index1, const btVector3& on_a, const btVector3& on_b,
                       const btVector3& normal_on_b, float distance, bool strike) {
    Actor* a0 = event_actor_of(o0);
    Actor* a1 = event_actor_of(o1);
    if (!a0 || !a1) return;
    bool trigger_objects = a0->kind == ActorKind::Trigger || a1->kind == ActorKind::Trigger;
    // A strike given way to is reported even from just short of touching.
    if (!strike && distance > (trigger_objects ? 0.0f : kContactSlop)) return;
    Collider* c0 = resolve(o0, index0);
    Collider* c1 = resolve(o1, index1);
    if (!c0 || !c1 || c0 == c1) return;
    bool swapped = c1 < c0;
    PairKey key{swapped ? c1 : c0, swapped ? c0 : c1};
    auto [it, added] = next_index.try_emplace(key, count);
    if (added) {
      if (count == next_pairs.size()) next_pairs.emplace_back();
      Pair& p = next_pairs[count++];
      p.key = key;
      p.trigger = trigger_objects || c0->is_trigger() || c1->is_trigger();
      p.dropped = false;
      p.points.clear();
      btVector3 at = (on_a + on_b) * 0.5f;
      Vec3 v0 = velocity_at(*a0, at), v1 = velocity_at(*a1, at);
      p.relative_velocity = swapped ? v0 - v1 : v1 - v0;
    }
    Pair& p = next_pairs[it->second];
    if (p.trigger) return;
    PairPoint point;
    point.point = to_vec((on_a + on_b) * 0.5f);
    Vec3 normal = to_vec(normal_on_b);  // from body1 towards body0
    point.normal_on_b = swapped ? -normal : normal;
    point.distance = distance;
    p.points.push_back(point);
  };
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      add_point(m->getBody0(), m->getBody1(), pt.m_index0, pt.m_index1, pt.getPositionWorldOnA(),
                pt.getPositionWorldOnB(), pt.m_normalWorldOnB, pt.getDistance(),
                (pt.m_contactPointFlags & kGiveWayFlags) != 0);
    }
  }
  // Triggers found overlapping by the pair pass.
  for (const TriggerHit& h : trigger_hits) {
    Collider* c0 = h.a->collider;
    Collider* c1 = h.b->collider;
    if (c0 == c1) continue;
    bool swapped = c1 < c0;
    PairKey key{swapped ? c1 : c0, swapped ? c0 : c1};
    auto [it, added] = next_index.try_emplace(key, count);
    if (!added) continue;
    if (count == next_pairs.size()) next_pairs.emplace_back();
    Pair& p = next_pairs[count++];
    p.key = key;
    p.trigger = true;
    p.dropped = false;
    p.points.clear();
    p.relative_velocity = Vec3(0);  // trigger events carry no velocity
  }
  trigger_hits.clear();
  carried_contacts(count);
  next_pairs.resize(count);

  phases.clear();
  for (const Pair& p : next_pairs) phases.push_back(pair_index.count(p.key) ? kStay : kBegin);
  ended_pairs.clear();
  for (Pair& p : pairs)
    if (!next_index.count(p.key)) ended_pairs.push_back(std::move(p));

  pairs.swap(next_pairs);
  pair_index.swap(next_index);

  // Callbacks may end pairs (deactivating or disabling colliders): those are
  // marked dropped, and nothing is removed from `pairs` until all is delivered.
  delivering = true;
  for (size_t i = 0; i < pairs.size(); ++i)
    if (!pairs[i].dropped) deliver(pairs[i], phases[i]);
  for (const Pair& p : ended_pairs) deliver(p, kEnd);
  delivering = false;
  forget_dropped_pairs();
  flush_pending_exits();
}

void Impl::drop_pairs_of(Collider* c) {
  bool any = false;
  for (Pair& p : pairs) {
    if (p.dropped || (p.key.a != c && p.key.b != c)) continue;
    p.dropped = true;
    any = true;
    Pair exit;  // an exit needs no points
    exit.key = p.key;
    exit.trigger = p.trigger;
    exit.relative_velocity = p.relative_velocity;
    pending_exits.push_back(std::move(exit));
  }
  if (!any) return;
  pairs_dropped = true;
  if (!delivering) {
    forget_dropped_pairs();
    flush_pending_exits();
  }
}

void Impl::forget_dropped_pairs() {
  if (!pairs_dropped) return;
  pairs_dropped = false;
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const Pair& p) { return p.dropped; }),
              pairs.end());
  pair_index.clear();
  for (size_t i = 0; i < pairs.size(); ++i) pair_index[pairs[i].key] = i;
}

void Impl::flush_pending_exits() {
  while (!pending_exits.empty()) {
    std::vector<Pair> exits;
    exits.swap(pending_exits);
    delivering = true;
    for (const Pair& p : exits) deliver(p, kEnd);
    delivering = false;
    forget_dropped_pairs();
  }
}

void Impl::deliver(const Pair& p, int phase) {
  Collider* a = p.key.a;
  Collider* b = p.key.b;
  // Most touching pairs in a city are scenery nobody listens to: build nothing for
  // them, and for a side nobody listens to (a car's sensor on a wall: only the car hears).
  int hear_a = listeners(a);
  int hear_b = listeners(b);
  // A collider carried by a character reports its own contacts; the other side
  // hears the character through its capsule, not through each of its feet.
  const bool mute_a = p.key.carried && !(a->rec_.get() && a->rec_.get()->carried);
  const bool mute_b = p.key.carried && !(b->rec_.get() && b->rec_.get()->carried);
  if (mute_a) hear_a = 0;
  if (mute_b) hear_b = 0;
  if (!hear_a && !hear_b) return;
  if (p.trigger) {
    TriggerEvent to_a{b, a};
    TriggerEvent to_b{a, b};
    auto call = [phase](Behaviour* beh, const TriggerEvent& e) {
      if (phase == kBegin)
        beh->on_trigger_enter(e);
      else if (phase == kStay)
        beh->on_trigger_stay(e);
      else
        beh->on_trigger_exit(e);
    };
    // The first side's callbacks may have changed who hears the second.
    if (hear_a && send_to(*this, a, hear_a, [&](Behaviour* beh) { call(beh, to_a); }))
      hear_b = listeners(b);
    if (hear_b) send_to(*this, b, hear_b, [&](Behaviour* beh) { call(beh, to_b); });
    return;
  }
  auto build = [&](Collider* self, Collider* other, Vec3 velocity, float sign) {
    Contact c = make_contact(self, other, velocity);
    if (phase != kEnd) {
      c.contacts.reserve(p.points.size());
      for (const PairPoint& pt : p.points)
        c.contacts.push_back({pt.point, pt.normal_on_b * sign, pt.distance});
    }
    return c;
  };
  auto call = [phase](Behaviour* beh, const Contact& c) {
    if (phase == kBegin)
      beh->on_contact_begin(c);
    else if (phase == kStay)
      beh->on_contact_stay(c);
    else
      beh->on_contact_end(c);
  };
  // Both built before any callback runs, as the callbacks may change either side.
  std::optional<Contact> to_b;
  if (hear_b) to_b = build(b, a, -p.relative_velocity, -1.0f);
  if (hear_a) {
    Contact to_a = build(a, b, p.relative_velocity, 1.0f);
    if (send_to(*this, a, hear_a, [&](Behaviour* beh) { call(beh, to_a); }))
      hear_b = mute_b ? 0 : listeners(b);
  }
  if (!hear_b) return;
  if (!to_b) to_b = build(b, a, -p.relative_velocity, -1.0f);
  send_to(*this, b, hear_b, [&](Behaviour* beh) { call(beh, *to_b); });
}

}  // namespace engine::physics_internal
