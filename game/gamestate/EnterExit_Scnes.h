#pragma once
// A door: the player walking into its trigger leaves one scene for another
// (the city for an interior or back), unless the story is at a position the
// door is closed for.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class GameState;

class EnterExit_Scnes : public engine::Behaviour {
  ENGINE_COMPONENT(EnterExit_Scnes)
 public:
  std::string LoadScens;                        // the scene on the other side of the door
  std::string UnloadScens;                      // the scene left behind
  std::vector<int> UnworkInLevelCinematics{0};  // story positions at which the door does nothing
  engine::Ref<engine::SceneObject> PlayerPosition;  // where the player comes out (optional)
  engine::Ref<GameState> GameStateSc;               // found at start by the tag "GameState"

  void list_fields(engine::FieldList& f) override;
  void on_first_frame() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
};

}  // namespace game
