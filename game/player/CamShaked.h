#pragma once
// A timed shake of a camera's local position, started by setting shakeOnce
// (on the scene object or from an animation).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class CamShaked : public engine::Behaviour {
  ENGINE_COMPONENT(CamShaked)
 public:
  engine::Ref<engine::SceneObject> cameraTransform;  // the camera object that shakes
  float shakeLength = 2;                             // seconds a shake lasts
  float shakeTimer = 0;                              // seconds left of the running shake
  float shakeAmount = 0.7f;                          // metres, radius of the random offsets
  float shakeSpeed = 0.7f;            // fraction of the way to each new offset per frame
  bool shakeOnce = false;             // a shake is running
  engine::Vec3 originalPos{0, 0, 0};  // the camera's local position at rest

  void list_fields(engine::FieldList& f) override;
  void on_create() override;
  void on_enable() override;
  void after_frame() override;
};

}  // namespace game
