#pragma once
// The behaviour of a start-up scene: on its first frame it starts the play
// scene "LightAndPlayerSens".
#include "engine/core/Behaviour.h"

namespace game {

class LoadSingleScene : public engine::Behaviour {
  ENGINE_COMPONENT(LoadSingleScene)
 public:
  void on_first_frame() override;
};

}  // namespace game
