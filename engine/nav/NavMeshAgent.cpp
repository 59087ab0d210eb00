/*
 * Holds an agent's settings and its wish to go somewhere, and passes both to the NavMeshSystem,
 * which does the walking and writes slot_, velocity_ and arrived_ back.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"

namespace engine {

// Members not listed take their defaults: slot_ is -1, so a copy has to join the crowd by itself.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Component(o),
      speed(o.speed),
      acceleration(o.acceleration),
      angular_speed(o.angular_speed),
      stopping_distance(o.stopping_distance),
      radius(o.radius),
      height(o.height),
      update_rotation(o.update_rotation) {}

NavMeshAgent::~NavMeshAgent() {
  if (attached())
    if (auto* s = world().system<NavMeshSystem>()) s->remove(this);
}

bool NavMeshAgent::set_destination(Vec3 point) {
  if (!accept_input(is_finite(point), "set_destination")) return false;
  destination_ = point;
  has_destination_ = true;
  // Cleared before steer(), which sets it again only when the crowd takes the target; the return
  // value reports exactly that. The wish is stored before the checks, so it outlives a false
  // result.
  destination_sent_ = false;
  arrived_ = false;
  if (slot_ < 0 || !attached()) return false;
  auto* s = world().system<NavMeshSystem>();
  if (!s) return false;
  s->steer(*this);
  return destination_sent_;
}

void NavMeshAgent::reset_path() {
  has_destination_ = false;
  destination_sent_ = false;
  arrived_ = false;
  remaining_ = 0;
  if (slot_ >= 0 && attached())
    if (auto* s = world().system<NavMeshSystem>()) s->halt(*this);
}

void NavMeshAgent::list_fields(FieldList& f) {
  f.add("speed", speed);
  f.add("acceleration", acceleration);
  f.add("angular_speed", angular_speed);
  f.add("stopping_distance", stopping_distance);
  f.add("radius", radius);
  f.add("height", height);
  f.add("update_rotation", update_rotation);
}

void NavMeshAgent::on_live_changed(bool live) {
  auto* s = world().system<NavMeshSystem>();
  if (!s) return;
  if (live)
    s->add(this);
  else
    s->remove(this);
}

}  // namespace engine
