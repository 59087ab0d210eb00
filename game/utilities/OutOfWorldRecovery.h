#pragma once
// Keeps the world's contents inside it. It sits on the volumes below the
// world's floor and beyond its wall: a body or a character that enters one
// has fallen out of the world (a physics fault, a bad spawn) and is removed,
// with one line in the log. The player is watched every frame instead: if he,
// or the car he drives, is found below the floor or outside the world's
// bounds, he is put back at the nearest road point, again with one line.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class OutOfWorldRecovery : public engine::Behaviour {
  ENGINE_COMPONENT(OutOfWorldRecovery)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  ObjRef PlayerObj;  // the player (tag "Player"), found at start

  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void list_fields(engine::FieldList& f) override;

 private:
  void recover_player();
  // The whole moving thing a collider belongs to: its body's or character's
  // object, or the outermost of a chain of them (a ragdoll's root).
  engine::SceneObject* moving_thing(engine::Collider& collider) const;
  bool belongs_to_player(const engine::SceneObject& thing);
};

}  // namespace game
