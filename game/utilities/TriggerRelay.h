#pragma once
// Hands what enters and leaves the trigger on its object to the behaviours of
// the figure it is part of (the root above it): a character's body volume hangs
// from its capsule with no body of its own, so nothing else would hear it.
#include "engine/core/Behaviour.h"

namespace game {

class TriggerRelay : public engine::Behaviour {
  ENGINE_COMPONENT(TriggerRelay)
 public:
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_trigger_exit(const engine::TriggerEvent& e) override;
};

}  // namespace game
