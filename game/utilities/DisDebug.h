#pragma once
// A level designer's ruler: logs the distance from its object to the main camera each frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class DisDebug : public engine::Behaviour {
  ENGINE_COMPONENT(DisDebug)
 public:
  float Dis = 0;                             // metres to the camera, last frame
  engine::Ref<engine::SceneObject> Player_;  // the main camera's object

  void on_first_frame() override;
  void on_frame() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
