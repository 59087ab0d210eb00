#pragma once
// Keeps an object above the player (same height as placed) looking at a target.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class TestLook : public engine::Behaviour {
  ENGINE_COMPONENT(TestLook)
 public:
  engine::Ref<engine::SceneObject> Player_;    // the object followed in x and z
  engine::Ref<engine::SceneObject> Loockatin;  // the object looked at

  void list_fields(engine::FieldList& f) override;
  void on_frame() override;
};

}  // namespace game
