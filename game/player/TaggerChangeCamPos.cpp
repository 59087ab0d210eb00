/*
 * Toggles two cameras as an object tagged "Player" crosses a trigger: the first frame looks up the
 * player's own camera, then enter and exit events both go through swap.
 */
#include "game/player/TaggerChangeCamPos.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/player/Player.h"

namespace game {

void TaggerChangeCamPos::on_first_frame() {
  Player_ = world().find_with_tag("Player");
  // Without a tagged object or its Player component, CameraDeactive keeps its prior value.
  if (Player* p = Player_ ? Player_->get_component<Player>() : nullptr)
    CameraDeactive = p->CameraPlayer;
}

void TaggerChangeCamPos::swap(bool inside) {
  // Each reference is tested separately, so one unset camera doesn't stop the other switching.
  if (CameraDeactive) CameraDeactive->set_active(!inside);
  if (CameraActive) CameraActive->set_active(inside);
}

void TaggerChangeCamPos::on_trigger_enter(const engine::TriggerEvent& e) {
  if (e.other && e.other->object().compare_tag("Player")) swap(true);
}

void TaggerChangeCamPos::on_trigger_exit(const engine::TriggerEvent& e) {
  if (e.other && e.other->object().compare_tag("Player")) swap(false);
}

void TaggerChangeCamPos::list_fields(engine::FieldList& f) {
  // CameraDeactive isn't listed because on_first_frame fills it from the player.
  f.add("CameraActive", CameraActive);
}

}  // namespace game
