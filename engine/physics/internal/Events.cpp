// Contact and trigger bookkeeping: which collider pairs touch after each
// step, and the begin / stay / end callbacks that follow from the changes.
#include <algorithm>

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

enum Phase { kBegin = 0, kStay = 1, kEnd = 2 };

Actor* actor_of(const btCollisionObject* o) {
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

template <class Fn>
void send_to_object(SceneObject* o, Fn&& fn) {
  if (!o || !o->active_in_hierarchy() || o->destroying()) return;
  for (Behaviour* b : o->get_components<Behaviour>())
    if (b->attached()) fn(b);
}

// The collider's own object, and its body's object when that is another one.
template <class Fn>
void send_to(Collider* c, Fn&& fn) {
  SceneObject* o = &c->object();
  send_to_object(o, fn);
  if (RigidBody* body = c->attached_body())
    if (&body->object() != o) send_to_object(&body->object(), fn);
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

ColliderRec* Impl::resolve_rec(const btCollisionObject* o, int index) const {
  Actor* a = actor_of(o);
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

void Impl::gather_and_deliver() {
  std::vector<Pair> now;
  std::unordered_map<PairKey, size_t, PairKeyHash> now_index;
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    Actor* a0 = actor_of(o0);
    Actor* a1 = actor_of(o1);
    if (!a0 || !a1) continue;
    bool trigger_objects = a0->kind == ActorKind::Trigger || a1->kind == ActorKind::Trigger;
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > (trigger_objects ? 0.0f : kContactSlop)) continue;
      Collider* c0 = resolve(o0, pt.m_index0);
      Collider* c1 = resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool swapped = c1 < c0;
      PairKey key{swapped ? c1 : c0, swapped ? c0 : c1};
      auto [it, added] = now_index.try_emplace(key, now.size());
      if (added) {
        Pair p;
        p.key = key;
        p.trigger = trigger_objects || c0->is_trigger() || c1->is_trigger();
        btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        Vec3 v0 = velocity_at(*a0, at), v1 = velocity_at(*a1, at);
        p.relative_velocity = swapped ? v0 - v1 : v1 - v0;
        now.push_back(std::move(p));
      }
      Pair& p = now[it->second];
      if (p.trigger) continue;
      PairPoint point;
      point.point = to_vec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      Vec3 normal = to_vec(pt.m_normalWorldOnB);  // from body1 towards body0
      point.normal_on_b = swapped ? -normal : normal;
      point.distance = pt.getDistance();
      p.points.push_back(point);
    }
  }

  struct Event {
    size_t index;  // into `now` for begin and stay
    Phase phase;
  };
  std::vector<Event> events;
  events.reserve(now.size());
  for (size_t i = 0; i < now.size(); ++i)
    events.push_back({i, pair_index.count(now[i].key) ? kStay : kBegin});
  std::vector<Pair> ended;
  for (Pair& p : pairs)
    if (!now_index.count(p.key)) ended.push_back(std::move(p));

  pairs = std::move(now);
  pair_index = std::move(now_index);

  delivering = true;
  // Copies: callbacks may drop pairs (deactivating or disabling colliders).
  std::vector<Pair> current = pairs;
  for (const Event& e : events) {
    const Pair& p = current[e.index];
    if (!pair_index.count(p.key)) continue;  // a callback ended it already
    deliver(p, e.phase);
  }
  for (const Pair& p : ended) deliver(p, kEnd);
  delivering = false;
  flush_pending_exits();
}

void Impl::drop_pairs_of(Collider* c) {
  bool any = false;
  for (const Pair& p : pairs)
    if (p.key.a == c || p.key.b == c) any = true;
  if (!any) return;
  std::vector<Pair> keep;
  for (Pair& p : pairs) {
    if (p.key.a == c || p.key.b == c)
      pending_exits.push_back(std::move(p));
    else
      keep.push_back(std::move(p));
  }
  pairs = std::move(keep);
  pair_index.clear();
  for (size_t i = 0; i < pairs.size(); ++i) pair_index[pairs[i].key] = i;
  if (!delivering) flush_pending_exits();
}

void Impl::flush_pending_exits() {
  while (!pending_exits.empty()) {
    std::vector<Pair> exits;
    exits.swap(pending_exits);
    delivering = true;
    for (const Pair& p : exits) deliver(p, kEnd);
    delivering = false;
  }
}

void Impl::deliver(const Pair& p, int phase) {
  Collider* a = p.key.a;
  Collider* b = p.key.b;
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
    send_to(a, [&](Behaviour* beh) { call(beh, to_a); });
    send_to(b, [&](Behaviour* beh) { call(beh, to_b); });
    return;
  }
  Contact to_a = make_contact(a, b, p.relative_velocity);
  Contact to_b = make_contact(b, a, -p.relative_velocity);
  if (phase != kEnd) {
    for (const PairPoint& pt : p.points) {
      to_a.contacts.push_back({pt.point, pt.normal_on_b, pt.distance});
      to_b.contacts.push_back({pt.point, -pt.normal_on_b, pt.distance});
    }
  }
  auto call = [phase](Behaviour* beh, const Contact& c) {
    if (phase == kBegin)
      beh->on_contact_begin(c);
    else if (phase == kStay)
      beh->on_contact_stay(c);
    else
      beh->on_contact_end(c);
  };
  send_to(a, [&](Behaviour* beh) { call(beh, to_a); });
  send_to(b, [&](Behaviour* beh) { call(beh, to_b); });
}

}  // namespace engine::physics_internal
