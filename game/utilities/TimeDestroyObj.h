#pragma once
// Removes its object a set time after it was added: weapon pickups left in
// the street, dead bodies, short-lived effects.
#include "engine/core/Behaviour.h"

namespace game {

class TimeDestroyObj : public engine::Behaviour {
  ENGINE_COMPONENT(TimeDestroyObj)
 public:
  float TimeDestroy = 20;  // seconds the object lasts
  float Timer = 0;         // seconds so far

  void after_frame() override;
  void list_fields(engine::FieldList& f) override;
};

// Gives `o` a timed removal after `seconds` unless it already has one; returns it.
TimeDestroyObj* destroy_after(engine::SceneObject& o, float seconds);

}  // namespace game
