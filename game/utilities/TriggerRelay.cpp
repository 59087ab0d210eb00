/*
 * Forwards trigger events to the live behaviours on the root of the object's hierarchy, with
 * to_owner doing the walk for both kinds.
 */
#include "game/utilities/TriggerRelay.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Contact.h"

namespace game {

namespace {

template <class Fn>
void to_owner(engine::SceneObject& here, Fn&& fn) {
  engine::SceneObject* owner = here.root();
  // On the root itself the relay would find itself among the behaviours and call itself without
  // end.
  if (owner == &here) return;
  for (engine::Behaviour* b : owner->get_components<engine::Behaviour>())
    if (b->live()) fn(*b);
}

}  // namespace

void TriggerRelay::on_trigger_enter(const engine::TriggerEvent& e) {
  to_owner(object(), [&](engine::Behaviour& b) { b.on_trigger_enter(e); });
}

void TriggerRelay::on_trigger_exit(const engine::TriggerEvent& e) {
  to_owner(object(), [&](engine::Behaviour& b) { b.on_trigger_exit(e); });
}

}  // namespace game
