/*
 * Keeps at most one pickup at the spot. Each frame runs through cheap checks first, the pickup,
 * the delay and the frame count, before measuring the distance and laying one out.
 */
#include "game/weapons/WeaponPickupSpot.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace game {

void WeaponPickupSpot::on_first_frame() {
  player_ = world().find_with_tag("Player");
}

void WeaponPickupSpot::on_frame() {
  if (CurrentPickup) return;
  // Counted before the frame check below, so no time is lost between looks. The first pickup has
  // no delay.
  if (HadPickup) TimerSinceGone += dt();
  if (HadPickup && TimerSinceGone < RespawnDelay) return;
  if (time().frame_count % kCheckEvery != 0) return;
  if (!player_) player_ = world().find_with_tag("Player");
  if (!player_ || engine::distance(player_->position(), object().position()) > ShowDistance) return;
  lay_out();
}

void WeaponPickupSpot::lay_out() {
  if (!PickupTemplate) return;
  engine::SceneObject* pickup =
      world().instantiate(*PickupTemplate, object().position(), object().rotation(), &object());
  // On failure the state stays untouched, so a later look tries again.
  if (!pickup) return;
  CurrentPickup = pickup;
  HadPickup = true;
  TimerSinceGone = 0;
}

void WeaponPickupSpot::list_fields(engine::FieldList& f) {
  f.add("PickupTemplate", PickupTemplate);
  f.add("ShowDistance", ShowDistance);
  f.add("RespawnDelay", RespawnDelay);
  f.add("CurrentPickup", CurrentPickup);
  f.add("TimerSinceGone", TimerSinceGone);
  f.add("HadPickup", HadPickup);
}

}  // namespace game
