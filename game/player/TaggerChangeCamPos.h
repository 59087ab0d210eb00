#pragma once
// A trigger volume that swaps the player's camera rig for a fixed camera
// while the player is inside it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class TaggerChangeCamPos : public engine::Behaviour {
  ENGINE_COMPONENT(TaggerChangeCamPos)
 public:
  engine::Ref<engine::SceneObject> Player_;         // the player object
  engine::Ref<engine::SceneObject> CameraActive;    // the fixed camera shown inside
  engine::Ref<engine::SceneObject> CameraDeactive;  // the player's camera rig

  void list_fields(engine::FieldList& f) override;
  void on_first_frame() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_trigger_exit(const engine::TriggerEvent& e) override;

 private:
  void swap(bool inside);
};

}  // namespace game
