#pragma once
// A streaming seam in the city: the player, on foot or in the car he drives,
// crossing it unloads one city part and loads the other. Parked and traffic
// cars never stream the city, and a part that is already loaded (or already
// going) is left alone, so a crossing asks for nothing twice.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class GameState;

class ActiveDeactiveScenes : public engine::Behaviour {
  ENGINE_COMPONENT(ActiveDeactiveScenes)
 public:
  std::string LoadSceneName;    // loaded additively on crossing ("" for none)
  std::string UnLoadSceneName;  // unloaded on crossing ("" for none)

  void list_fields(engine::FieldList& f) override;
  void on_first_frame() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;

 private:
  // The player's own colliders, or those of the car he is driving.
  bool is_the_player(const engine::SceneObject& who);
  engine::Ref<GameState> GameStateSc;  // found by the tag "GameState"
};

}  // namespace game
