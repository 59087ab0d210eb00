/*
 * Tells whoever walks into the trigger that this point is reached, provided it is the point they
 * were heading for. The player's target is cleared directly, while other characters are told
 * through their entry partner.
 */
#include "game/vehicles/PathEnterCar.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/player/Player.h"
#include "game/utilities/Partner.h"

namespace game {

void PathEnterCar::list_fields(engine::FieldList& f) {
  f.add("NextPaths", NextPaths);
  f.add("DeactiveSet", DeactiveSet);
}

void PathEnterCar::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other) return;
  engine::SceneObject* who = &e.other->object();
  if (who->compare_tag("Player")) {
    // The player reached its current point and picks the next one on its next frame.
    auto* player = who->get_component<Player>();
    if (player && player->TargetPointDriver.get() == &object()) player->TargetPointDriver = nullptr;
    return;
  }
  // Tested after the player's branch, so DeactiveSet never stops the player.
  if (DeactiveSet || !(who->compare_tag("Actor_AI") || who->compare_tag("Pepol_AI"))) return;
  engine::Behaviour* entry = find_partner(who, not_built::H_AI_EnterCars);
  // Brushing another point on the way round must not use up a step of the path.
  if (entry && partner_object(entry, "TargetPointDriver") == &object())
    call_partner(entry, "RemovePatthItem");
}

}  // namespace game
