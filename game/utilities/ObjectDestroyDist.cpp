/*
 * Destroys its object once the player is farther away than MaxDis, checking after each frame.
 * While no player is found it only repeats the lookup, so the object stays.
 */
#include "game/utilities/ObjectDestroyDist.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace game {

void ObjectDestroyDist::on_first_frame() {
  Player_ = world().find_with_tag("Player");
}

void ObjectDestroyDist::after_frame() {
  engine::SceneObject* player = Player_.get();
  if (!player) {
    Player_ = world().find_with_tag("Player");
    return;
  }
  if (object().destroying()) return;
  if (engine::distance(object().position(), player->position()) > MaxDis)
    world().destroy(&object());
}

void ObjectDestroyDist::list_fields(engine::FieldList& f) {
  f.add("MaxDis", MaxDis);
  f.add("Player_", Player_);
  f.add("Visible", Visible);
}

ObjectDestroyDist* destroy_when_far(engine::SceneObject& o, float max_distance) {
  // An object already set to 150 keeps 150 even when a caller asks for 80; max_distance applies
  // only to a newly added component.
  if (auto* far = o.get_component<ObjectDestroyDist>()) {
    far->set_enabled(true);
    return far;
  }
  auto* far = o.add_component<ObjectDestroyDist>();
  far->MaxDis = max_distance;
  return far;
}

}  // namespace game
