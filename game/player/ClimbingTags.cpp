#include "game/player/ClimbingTags.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/player/Player.h"

namespace game {

void ClimbingTags::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other || !e.other->object().compare_tag("Player")) return;
  if (!PlayerSc) PlayerSc = e.other->object().get_component_in_parent<Player>();
  if (!PlayerSc) return;
  if (StartClimbT) PlayerSc->ClimbingTMod = true;
  if (EndClimbings) PlayerSc->ClimbingTMod = false;
}

void ClimbingTags::list_fields(engine::FieldList& f) {
  f.add("StartClimbT", StartClimbT);
  f.add("EndClimbings", EndClimbings);
}

}  // namespace game
