#pragma once
// On every music player of every scene: stops its audio source on the first
// frame when the player switched music off in the main menu.
#include "engine/core/Behaviour.h"

namespace game {

class MusicOffOn : public engine::Behaviour {
  ENGINE_COMPONENT(MusicOffOn)
 public:
  void on_first_frame() override;
};

}  // namespace game
