#pragma once
// A streaming seam in the city: the player or the player's car crossing it
// unloads one city part and loads the other.
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

class ActiveDeactiveScenes : public engine::Behaviour {
  ENGINE_COMPONENT(ActiveDeactiveScenes)
 public:
  std::string LoadSceneName;    // loaded additively on crossing
  std::string UnLoadSceneName;  // unloaded on crossing

  void list_fields(engine::FieldList& f) override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
};

}  // namespace game
