#pragma once
// Hides its object a set time after it was added; a part knocked off a car is
// then put back under its bone, or removed when the bone is gone with the car.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class TimerDeactiveObjCs : public engine::Behaviour {
  ENGINE_COMPONENT(TimerDeactiveObjCs)
 public:
  float TimeDeactive = 20;                      // seconds until hidden
  float Timer = 0;                              // seconds so far; never reset
  bool forCarDmgObjs = false;                   // a fallen car part: goes back under its bone
  engine::Ref<engine::SceneObject> BoneDmgObj;  // the bone the part hung from

  // Car damage hands a fallen part over: hidden after `GetTime` seconds, back under `GetBone`.
  void DeactiveCarDmgObjs(float GetTime, engine::SceneObject* GetBone);

  void after_frame() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
