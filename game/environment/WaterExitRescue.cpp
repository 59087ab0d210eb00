/*
 * Polls the player's position each frame and adds up one unbroken stretch under water in
 * TimerExit. Surfacing, leaving the box or going inactive sets the count back to zero. Once it
 * passes the limit, the nearest exit point supplies the position and rotation for put_player_back.
 */
#include "game/environment/WaterExitRescue.h"

#include <limits>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/utilities/PutPlayerBack.h"

namespace game {

void WaterExitRescue::on_first_frame() {
  if (!PlayerObj) PlayerObj = world().find_with_tag("Player");
}

bool WaterExitRescue::under_water(engine::Vec3 p) const {
  if (p.y >= SurfaceY) return false;
  const auto* volume = object().get_component<engine::Collider>();
  if (!volume) return false;
  const engine::Aabb box = volume->bounds();
  // Only x and z are tested against the box; depth is judged by SurfaceY alone, so a player who
  // sinks through the box's floor still counts.
  return p.x > box.min.x && p.x < box.max.x && p.z > box.min.z && p.z < box.max.z;
}

const engine::SceneObject* WaterExitRescue::nearest_exit(engine::Vec3 p) const {
  const engine::SceneObject* best = nullptr;
  float best_d = std::numeric_limits<float>::max();
  for (const ObjRef& e : ExitPointsList) {
    if (!e) continue;
    const float d = engine::distance(e->position(), p);
    if (d < best_d) {
      best_d = d;
      best = e.get();
    }
  }
  return best;
}

void WaterExitRescue::on_frame() {
  engine::SceneObject* player = PlayerObj.get();
  if (!player || !player->active_in_hierarchy() || !under_water(player->position())) {
    TimerExit = 0;
    return;
  }
  TimerExit += dt();
  if (TimerExit <= MaxTimeWateForExit) return;
  // Cleared before the exit search, so when no exit is usable the next attempt comes a full wait
  // later.
  TimerExit = 0;
  const engine::SceneObject* exit = nearest_exit(player->position());
  if (!exit) return;
  engine::log::info("water: the player is put back on land at \"" + exit->name() + "\"");
  put_player_back(world(), player, exit->position(), exit->rotation());
}

void WaterExitRescue::list_fields(engine::FieldList& f) {
  f.add("ExitPointsList", ExitPointsList);
  f.add("SurfaceY", SurfaceY);
  f.add("MaxTimeWateForExit", MaxTimeWateForExit);
  f.add("PlayerObj", PlayerObj);
  f.add("TimerExit", TimerExit);
}

}  // namespace game
