#pragma once
// A trigger volume at a ladder's foot or top: the player entering it starts
// or ends climbing mode, in which the climbing animation carries the body. A
// start zone stands the player square on its ladder: the zone's own place and
// heading are the ladder's line and the way a climber faces.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class Player;

class ClimbingTags : public engine::Behaviour {
  ENGINE_COMPONENT(ClimbingTags)
 public:
  bool StartClimbT = false;      // entering starts climbing
  bool EndClimbings = false;     // entering ends climbing (wins when both are set)
  engine::Ref<Player> PlayerSc;  // the player, cached on first contact

  void list_fields(engine::FieldList& f) override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;

 private:
  void take_ladder(Player& player);
};

}  // namespace game
