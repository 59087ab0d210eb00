#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/Impl.h"

namespace engine {

using namespace physics_internal;

namespace {

constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 3;
constexpr float kLightBody = 1;  // kg: a loose body lighter than this never moves the capsule

struct Touch {
  Collider* collider;
  Vec3 point;
  Vec3 normal;
};

// Pushes the capsule out of whatever it overlaps; scenery is left out when the
// capsule is known to be clear of it.
struct Overlaps : btCollisionWorld::ContactResultCallback {
  const Impl& impl;
  const QueryFilter& filter;
  const btCollisionObject* self;
  bool skip_scenery;
  btVector3 push{0, 0, 0};
  btScalar deepest = 0;
  Overlaps(const Impl& i, const QueryFilter& f, const btCollisionObject* s, bool skip)
      : impl(i), filter(f), self(s), skip_scenery(skip) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (skip_scenery) {
      auto* a = static_cast<const Actor*>(o->getUserPointer());
      if (a && a->kind == ActorKind::Static) return false;
    }
    return impl.accepts(filter, o);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    bool self_first = w0->getCollisionObject() == self;
    const btCollisionObject* other =
        self_first ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderRec* rec = impl.resolve_rec(other, self_first ? index1 : index0);
    if (!rec || !impl.accepts(filter, *rec)) return 0;
    // A bullet or a can that struck the capsule and lodged in it does not shove the
    // character aside: a wall does not step aside for a pebble.
    if (rec->owner && !rec->owner->body->is_kinematic() && rec->owner->body->mass() < kLightBody)
      return 0;
    btScalar d = cp.getDistance();
    if (d >= -1e-4f) return 0;
    if (d < deepest) {
      deepest = d;
      // The normal points from the second object towards the first.
      push = (self_first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
    }
    return 0;
  }
};

bool has_behaviour(const SceneObject& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<const Behaviour*>(c.get())) return true;
  return false;
}

}  // namespace

CharacterController::CharacterController(const CharacterController& o)
    : Collider(o),
      height_(o.height_),
      radius_(o.radius_),
      center_(o.center_),
      step_offset_(o.step_offset_),
      slope_limit_(o.slope_limit_),
      skin_width_(o.skin_width_) {}

void CharacterController::set_height(float metres) {
  if (!accept_input(is_finite(metres) && metres >= 0, "set_height")) return;
  height_ = metres;
  shape_changed();
}

void CharacterController::set_radius(float metres) {
  if (!accept_input(is_finite(metres) && metres >= 0, "set_radius")) return;
  radius_ = metres;
  shape_changed();
}

void CharacterController::set_center(Vec3 local) {
  if (!accept_input(is_finite(local), "set_center")) return;
  center_ = local;
  shape_changed();
}

Vec3 CharacterController::world_center() const {
  const SceneObject& o = object();
  return o.position() + o.rotation() * center_;
}

ColliderShape CharacterController::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = std::max(height_, 2 * radius_);
  s.direction = 1;
  return s;
}

void CharacterController::move(Vec3 delta) {
  if (!accept_input(is_finite(delta), "move")) return;
  SceneObject& o = object();
  float dt = world().time().dt;
  ColliderRec* rec = sim_rec();
  if (rec && (rec->dirty || !rec->object)) rec->impl->sync_structure();
  if (!live() || !rec || !rec->object || !rec->shape) {
    // Without collision the controller simply goes where it is sent.
    o.set_position(o.position() + delta);
    velocity_ = dt > 0 ? delta / dt : Vec3(0);
    grounded_ = false;
    return;
  }
  Impl& m = *rec->impl;
  const auto& capsule = static_cast<const btConvexShape&>(*rec->shape);
  btCollisionObject* self = rec->object.get();
  QueryFilter filter;
  filter.collide_with_layer = o.layer();
  filter.skip_family = &o;
  filter.skip_object = self;

  const float skin = std::max(0.001f, skin_width_);
  const float cos_limit = std::cos(std::clamp(slope_limit_, 0.0f, 90.0f) * kDegToRad);
  const Vec3 up(0, 1, 0);
  std::vector<Touch> touches;

  auto place = [&](Vec3 c) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(bt(c));
    self->setWorldTransform(t);
  };
  // What the move may meet, gathered once around where it starts (and again if
  // it is pushed out of something): every sweep and test of the move stays
  // within reach of there.
  std::vector<btCollisionObject*> near;
  Vec3 near_at(0);
  // The walk and its slides cover at most the horizontal length in any direction;
  // the step up rises at most the rise and one step; the ground probe drops at most
  // two steps, the fall and the skin below that, and sliding off steep ground at
  // most a step and the fall again (sideways by half of that at most).
  const float walk = glm::length(Vec3(delta.x, 0, delta.z));
  const float up_by = std::max(0.0f, delta.y), down_by = std::max(0.0f, -delta.y);
  const float step_by = std::max(0.0f, step_offset_);
  const float side = walk + 0.5f * (step_by + down_by) + 0.05f;
  const btVector3 reach_lo(side, 3 * step_by + 2 * down_by + 2 * skin + walk + 0.05f, side);
  const btVector3 reach_hi(side, up_by + step_by + walk + 0.05f, side);
  auto gather_near = [&](Vec3 c) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(bt(c));
    btVector3 lo, hi;
    capsule.getAabb(t, lo, hi);
    m.gather(lo - reach_lo, hi + reach_hi, filter, near);
    near_at = c;
  };
  auto cast = [&](Vec3 from, Vec3 to) {
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(bt(from));
    b.setOrigin(bt(to));
    return m.sweep_among(near, capsule, a, b, filter);
  };
  auto touch = [&](const QueryHit& h) { touches.push_back({h.rec->collider, h.point, h.normal}); };
  // Moves along `motion` until something stops it; returns the distance travelled.
  auto advance = [&](Vec3& pos, Vec3 motion, std::optional<QueryHit>& hit) {
    float len = glm::length(motion);
    if (len < 1e-6f) return 0.0f;
    hit = cast(pos, pos + motion);
    if (!hit) {
      pos += motion;
      return len;
    }
    float travel = std::max(0.0f, hit->fraction * len - skin);
    pos += motion / len * travel;
    touch(*hit);
    return travel;
  };
  // Collide and slide: what a surface blocks is dropped, the rest carries on
  // along it. Ground too steep to walk is a wall.
  // Returns true when something stood in the way.
  auto slide = [&](Vec3& pos, Vec3 motion) {
    Vec3 remaining = motion;
    bool blocked = false;
    for (int i = 0; i < kSlideIterations && glm::length(remaining) > 1e-5f; ++i) {
      std::optional<QueryHit> hit;
      float len = glm::length(remaining);
      float travel = advance(pos, remaining, hit);
      if (!hit) break;
      blocked = true;
      Vec3 n = hit->normal;
      if (n.y < cos_limit) {
        n.y = 0;
        if (glm::length(n) < 1e-4f) break;
        n = glm::normalize(n);
      }
      Vec3 left = remaining * (1.0f - travel / len);
      left -= n * glm::dot(left, n);
      if (glm::dot(left, motion) <= 1e-7f) break;
      remaining = left;
    }
    return blocked;
  };

  Vec3 start = world_center();
  Vec3 pos = start;
  // Get out of anything that moved into the capsule since the last move. Scenery
  // can only have done so if it changed, or if the capsule was put somewhere else;
  // otherwise the last move's sweeps left it clear (and the ground mesh under a
  // walker is the dearest thing to test).
  bool skip_scenery =
      rec->clear_of_scenery == m.scenery_version && rec->clear_at_version == o.transform_version();
  bool clear = false;
  gather_near(pos);
  for (int i = 0; i < kRecoverIterations; ++i) {
    place(pos);
    if (pos != near_at) gather_near(pos);
    // What the capsule's box meets, as a contact test over the whole world would find it.
    btVector3 lo, hi;
    capsule.getAabb(self->getWorldTransform(), lo, hi);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    Overlaps overlaps(m, filter, self, skip_scenery);
    for (btCollisionObject* other : near) {
      btBroadphaseProxy* handle = other->getBroadphaseHandle();
      if (!Intersect(static_cast<const btDbvtProxy*>(handle)->leaf->volume, box) ||
          !overlaps.needsCollision(handle))
        continue;
      m.dynamics.contactPairTest(self, other, overlaps);
    }
    clear = overlaps.deepest >= 0;
    if (clear) break;
    pos += to_vec(overlaps.push);
    skip_scenery = false;  // pushed: perhaps into scenery
  }
  if (pos != near_at) gather_near(pos);

  Vec3 horizontal(delta.x, 0, delta.z);
  float rise = std::max(0.0f, delta.y);
  float fall = std::max(0.0f, -delta.y);
  bool was_grounded = grounded_;

  struct Result {
    Vec3 pos;
    bool grounded = false;
    bool on_steep = false;
    bool blocked = false;    // something stood in the way of the walk
    float support = -1e30f;  // height of what it stands on
    std::vector<Touch> touches;
  };
  auto attempt = [&](float step) {
    touches.clear();
    Result r;
    Vec3 p = pos;
    std::optional<QueryHit> hit;
    float raised = advance(p, up * (rise + step), hit);
    r.blocked = slide(p, horizontal);
    if (rise > 0) {
      r.pos = p;  // rising: nothing underfoot
      r.touches.swap(touches);
      return r;
    }
    float stepped = std::max(0.0f, raised);
    float drop = stepped + fall;
    // Probe a little further to keep contact, and a step further when walking down stairs.
    float probe = drop + 2 * skin + (was_grounded ? step_offset_ : 0);
    auto ground = cast(p, p - up * probe);
    if (ground) {
      float dist = ground->fraction * probe;
      bool walkable = ground->normal.y >= cos_limit;
      if (!walkable) {
        // The round bottom meets a ledge's edge at a slant: ask the surfaces on
        // either side of the edge, just below the touching point.
        Vec3 side = p - ground->point;
        side.y = 0;
        if (glm::length(side) > 1e-4f) side = glm::normalize(side) * 0.02f;
        for (float k : {1.0f, -1.0f}) {
          Vec3 from = ground->point + side * k + up * 0.05f;
          auto surface = m.ray_closest(from, from - up * 0.1f, filter);
          if (surface && surface->normal.y >= cos_limit) {
            walkable = true;
            r.support = std::max(r.support, surface->point.y);
          }
        }
      } else {
        r.support = ground->point.y;
      }
      if (walkable || dist <= drop + 2 * skin) {
        p.y -= std::max(0.0f, dist - skin);
        touch(*ground);
        r.grounded = walkable;
        r.on_steep = !walkable;
        if (!walkable) {
          // Slide down a slope too steep to stand on.
          Vec3 rest = -up * std::max(0.0f, drop - dist);
          Vec3 n = ground->normal;
          rest -= n * glm::dot(rest, n);
          std::optional<QueryHit> more;
          advance(p, rest, more);
        }
      } else {
        p.y -= drop;
      }
    } else {
      p.y -= drop;
    }
    r.pos = p;
    r.touches.swap(touches);
    return r;
  };

  // The plain walk first; only when something stood in its way is stepping up tried.
  Result result = attempt(0);
  bool try_step = step_offset_ > 0 && was_grounded && rise == 0 && result.blocked;
  if (try_step) {
    Result stepped = attempt(step_offset_);
    // A step that ends on steep ground, in the air, or on a ledge higher than the
    // step offset (reached by riding up its edge) is no step.
    float feet = start.y - std::max(height_ * 0.5f, radius_);
    if (stepped.grounded && !stepped.on_steep && stepped.support <= feet + step_offset_ + 2 * skin)
      result = std::move(stepped);
  }

  place(result.pos);
  o.set_position(o.position() + (result.pos - start));
  rec->seen_version = o.transform_version();
  rec->clear_of_scenery = clear ? m.scenery_version : 0;
  rec->clear_at_version = o.transform_version();
  m.dynamics.updateSingleAabb(self);
  grounded_ = result.grounded;
  velocity_ = dt > 0 ? (result.pos - start) / dt : Vec3(0);

  // Report each collider touched once, after the move is done, to whoever listens.
  if (result.touches.empty() || !o.active_in_hierarchy() || !has_behaviour(o)) return;
  std::vector<Touch> unique;
  for (const Touch& t : result.touches) {
    bool seen = false;
    for (const Touch& u : unique) seen |= u.collider == t.collider;
    if (!seen) unique.push_back(t);
  }
  if (unique.empty() || !o.active_in_hierarchy()) return;
  float length = glm::length(delta);
  Vec3 dir = length > 1e-6f ? delta / length : Vec3(0);
  std::vector<Ref<Collider>> refs;
  for (const Touch& t : unique) refs.emplace_back(t.collider);
  for (size_t i = 0; i < unique.size(); ++i) {
    Collider* c = refs[i].get();
    if (!c) continue;
    ControllerHit hit;
    hit.collider = c;
    hit.object = &c->object();
    hit.body = c->attached_body();
    hit.point = unique[i].point;
    hit.normal = unique[i].normal;
    hit.move_direction = dir;
    hit.move_length = length;
    for (Behaviour* b : o.get_components<Behaviour>())
      if (b->attached()) b->on_controller_hit(hit);
  }
}

void CharacterController::list_fields(FieldList& f) {
  Collider::list_fields(f);
  f.add("height", height_);
  f.add("radius", radius_);
  f.add("center", center_);
  f.add("step_offset", step_offset_);
  f.add("slope_limit", slope_limit_);
  f.add("skin_width", skin_width_);
}

}  // namespace engine
