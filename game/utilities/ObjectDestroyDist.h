#pragma once
// Removes its object once the player is farther than `MaxDis`: cars the player
// left behind, story spawns, actors who drove off for an objective.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class ObjectDestroyDist : public engine::Behaviour {
  ENGINE_COMPONENT(ObjectDestroyDist)
 public:
  float MaxDis = 150;                        // metres from the player
  engine::Ref<engine::SceneObject> Player_;  // tag "Player", looked up again while missing
  bool Visible = false;                      // kept for the scene files; nothing reads it

  void on_first_frame() override;
  void after_frame() override;
  void list_fields(engine::FieldList& f) override;
};

// Gives `o` a removal beyond `max_distance` from the player, or re-arms the one it has
// (keeping its own distance).
ObjectDestroyDist* destroy_when_far(engine::SceneObject& o, float max_distance);

}  // namespace game
