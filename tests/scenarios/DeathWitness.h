#pragma once
// Reads a pedestrian's killer in the frame of his death, before his behaviour goes: made
// after it, it runs after it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/population/AIPepolCity.h"

namespace scenario {

class DeathWitness : public engine::Behaviour {
  ENGINE_COMPONENT(DeathWitness)
 public:
  engine::Ref<game::AIPepolCity> watched;
  engine::Ref<engine::SceneObject> killer;
  bool saw_death = false;
  void after_frame() override {
    game::AIPepolCity* p = watched.get();
    if (!p || saw_death || p->excount == 0) return;
    saw_death = true;
    killer = p->Zareb;
  }
};

}  // namespace scenario
