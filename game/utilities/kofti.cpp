/*
 * Sends the object's own agent to the target's current position every frame, and does nothing
 * while either is missing.
 */
#include "game/utilities/kofti.h"

#include "engine/core/Fields.h"

namespace game {

void kofti::on_first_frame() {
  Agent = object().get_component<engine::NavMeshAgent>();
}

void kofti::on_frame() {
  engine::NavMeshAgent* agent = Agent.get();
  engine::SceneObject* t = target.get();
  if (agent && t) agent->set_destination(t->position());
}

void kofti::list_fields(engine::FieldList& f) {
  f.add("Agent", Agent);
  f.add("target", target);
}

}  // namespace game
