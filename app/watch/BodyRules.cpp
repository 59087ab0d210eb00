/*
 * Checks the moving things of the world on each call and passes an object's name and a short text
 * to the violation report when a limit is broken. The rules keep state between calls so that a
 * lasting problem is not reported on every frame: a set of objects already named, episodes per
 * object, or a start time with a flag. Those that walk bodies and characters do nothing while the
 * frame has no physics.
 */
#include "app/watch/BodyRules.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace app {

// ---- finite_state ------------------------------------------------------------------------

void FiniteStateRule::check(WatchFrame& frame) {
  check_objects(frame);
  check_bodies(frame);
}

void FiniteStateRule::check_objects(WatchFrame& frame) {
  const auto& objects = frame.world.objects();
  if (objects.empty()) return;
  // The added 1 keeps the slice from being zero in a small world. With 600 objects it is 11, so a
  // full round takes 55 frames.
  const size_t slice = objects.size() / kObjectSlices + 1;
  // Starts a new round after the last slice, and also covers a list that has shrunk since the
  // previous call.
  if (next_object_ >= objects.size()) next_object_ = 0;
  const size_t end = std::min(objects.size(), next_object_ + slice);
  for (size_t i = next_object_; i < end; ++i) {
    const engine::SceneObject* o = objects[i];
    if (!o) continue;
    if (!is_finite(o->local_position()))
      report(frame, *o, "position");
    else if (!is_finite(o->local_rotation()))
      report(frame, *o, "rotation");
    else if (!is_finite(o->local_scale()))
      report(frame, *o, "scale");
  }
  next_object_ = end;
}

void FiniteStateRule::check_bodies(WatchFrame& frame) {
  if (!frame.physics) return;
  for (size_t i = 0; i < frame.physics->body_count(); ++i) {
    const engine::RigidBody* b = frame.physics->body(i);
    if (!b || !b->live()) continue;
    if (!is_finite(b->velocity()))
      report(frame, b->object(), "body's velocity");
    else if (!is_finite(b->angular_velocity()))
      report(frame, b->object(), "body's spin");
  }
}

void FiniteStateRule::report(WatchFrame& frame, const engine::SceneObject& o, const char* what) {
  // Both checks share this set, so an object reported for its position is not reported again for
  // its body's velocity. The address serves only as a key and is never followed.
  if (!reported_.insert(&o).second) return;
  violation(frame, o.name(), std::string("the ") + what + " is not a finite number");
}

// ---- body_speed ----------------------------------------------------------------------------

void BodySpeedRule::check(WatchFrame& frame) {
  if (!frame.physics) return;
  auto look = [&](const engine::SceneObject& o, engine::Vec3 v, const char* what) {
    const float speed = glm::length(v);
    // A speed that is not a number fails the comparison and is passed over here; the finite-state
    // rule covers it. An episode is begun only for an object over the limit, and exactly 100 m/s
    // is still allowed.
    if (!(speed > kLimit) || !episodes_.begins(&o)) return;
    char text[96];
    std::snprintf(text, sizeof text, "%s moving at %.0f m/s", what, speed);
    violation(frame, o.name(), text);
  };
  for (size_t i = 0; i < frame.physics->body_count(); ++i)
    if (const engine::RigidBody* b = frame.physics->body(i); b && b->live())
      look(b->object(), b->velocity(), "a body");
  for (size_t i = 0; i < frame.physics->controller_count(); ++i)
    if (const engine::CharacterController* c = frame.physics->controller(i); c && c->live())
      look(c->object(), c->velocity(), "a character");
  // Closes the pass only after both loops, because bodies and characters share the same episodes.
  episodes_.end_pass();
}

// ---- in_world ------------------------------------------------------------------------------

void StaysInWorldRule::check(WatchFrame& frame) {
  if (!frame.physics) return;
  for (size_t i = 0; i < frame.physics->body_count(); ++i)
    if (const engine::RigidBody* b = frame.physics->body(i); b && b->live())
      look_at(frame, b->object(), "a body");
  for (size_t i = 0; i < frame.physics->controller_count(); ++i)
    if (const engine::CharacterController* c = frame.physics->controller(i); c && c->live())
      look_at(frame, c->object(), "a character");
  episodes_.end_pass();
}

void StaysInWorldRule::look_at(WatchFrame& frame, const engine::SceneObject& o, const char* what) {
  // The camera rig's body follows the view, wherever it looks from: it stands on nothing.
  if (o.compare_tag("Cam")) return;
  const engine::Vec3 p = o.position();
  const content::WorldArea* area = frame.limits.area_at(p);
  // The floor is asked about only inside an area. Outside all of them the object already breaks
  // the rule, and the text gives its position instead of a depth. With the ground at 2 and the
  // object at -3, the depth reads 5.0 m.
  const bool below = area && frame.limits.below_floor(p);
  if ((area && !below) || !episodes_.begins(&o)) return;
  char text[160];
  if (!area)
    std::snprintf(text, sizeof text, "%s outside the world's bounds at %s", what,
                  format_position(p).c_str());
  else
    std::snprintf(text, sizeof text, "%s %.1f m below the ground at %s", what,
                  frame.limits.ground_y(p) - p.y, format_position(p).c_str());
  violation(frame, o.name(), text);
}

// ---- out_of_the_water --------------------------------------------------------------------

void OutOfTheWaterRule::check(WatchFrame& frame) {
  const engine::SceneObject* player = frame.player_object();
  const content::Canal& k = frame.limits.canal;
  // The zero position is a filler for a missing player; the test below fails on the null pointer
  // before using it.
  const engine::Vec3 p = player ? player->position() : engine::Vec3(0);
  const bool in = player && player->active_in_hierarchy() && p.x > k.x0 && p.x < k.x1 &&
                  p.z > k.z0 && p.z < k.z1 && p.y < k.surface_y + kAbove;
  // Leaving the water, or being missing or inactive, clears both the start time and the flag, so
  // only an unbroken stay counts and the next fall is timed afresh.
  if (!in) {
    in_since_ = -1;
    counted_ = false;
    return;
  }
  if (in_since_ < 0) in_since_ = frame.time;
  // If he went in at 20 s, nothing is reported at 28 s, but the first check after that reports
  // once, and the flag then silences the rest of this stay.
  if (counted_ || frame.time - in_since_ <= kLimit) return;
  counted_ = true;
  char text[160];
  std::snprintf(text, sizeof text, "the player is still in the canal after %.0f s at %s", kLimit,
                format_position(p).c_str());
  violation(frame, player->name(), text);
}

}  // namespace app
