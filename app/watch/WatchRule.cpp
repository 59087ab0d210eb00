/*
 * Holds what the rules share: the view of one frame, with lookups done on first use, and the
 * book-keeping of violations. A rule calls violation(), which adds to the count, keeps the first
 * finding and logs only the early ones.
 */
#include "app/watch/WatchRule.h"

#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/player/Player.h"
#include "game/vehicles/CarsInfoController.h"

namespace app {

WatchFrame::WatchFrame(engine::World& w, const content::WorldLimits& l,
                       std::vector<LoggedLine> logged)
    : world(w),
      physics(w.system<engine::PhysicsWorld>()),
      limits(l),
      frame(w.time().frame_count),
      time(w.time().time),
      lines(std::move(logged)) {}

engine::SceneObject* WatchFrame::player_object() {
  if (!player_found_) {
    // Set before the search, so that a world without a player is not searched again in this frame.
    player_found_ = true;
    player_object_ = world.find_with_tag("Player");
    player_ = player_object_ ? player_object_->get_component<game::Player>() : nullptr;
  }
  return player_object_;
}

game::Player* WatchFrame::player() {
  // Called for its side effect: it fills `player_`.
  player_object();
  return player_;
}

const std::vector<WatchedVehicle>& WatchFrame::vehicles() {
  if (vehicles_found_ || !physics) return vehicles_;
  vehicles_found_ = true;
  for (size_t i = 0; i < physics->body_count(); ++i) {
    engine::RigidBody* b = physics->body(i);
    if (!b || !b->live()) continue;
    engine::SceneObject& o = b->object();
    // An object on its way out may still have a live body, but is no longer judged.
    if (o.destroying()) continue;
    if (auto* info = o.get_component<game::CarsInfoController>())
      vehicles_.push_back({&o, b, info});
  }
  return vehicles_;
}

void WatchRule::violation(const WatchFrame& frame, const std::string& object,
                          const std::string& text, int count) {
  if (count <= 0) return;
  // The count before the addition decides about logging. From 4 with a count of 3 the total is 7:
  // the finding is logged and so is the closing note, which cannot come again because `before` is
  // then past the limit.
  const int before = violations_;
  violations_ += count;
  if (!first_) first_ = WatchFinding{frame.frame, object, text};
  // The first few are said as they happen, as information: the watch's own lines must
  // not feed its log rules.
  if (before < kLogged)
    engine::log::info("watch: " + name_ + " broken at frame " + std::to_string(frame.frame) +
                      (object.empty() ? "" : " by " + object) + ": " + text);
  if (before < kLogged && violations_ >= kLogged)
    engine::log::info("watch: " + name_ + ": further violations are counted, not logged");
}

bool is_finite(engine::Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool is_finite(engine::Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

std::string format_position(engine::Vec3 p) {
  char b[96];
  // Very large coordinates are cut at the buffer's end.
  std::snprintf(b, sizeof b, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return b;
}

}  // namespace app
