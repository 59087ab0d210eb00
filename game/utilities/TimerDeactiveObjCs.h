#pragma once
// Hides its object a set time after it was added. A part knocked off a car
// goes back under the bone it fell from, hidden, until the car is repaired.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class TimerDeactiveObjCs : public engine::Behaviour {
  ENGINE_COMPONENT(TimerDeactiveObjCs)
 public:
  float TimeDeactive = 20;                      // seconds before the object is hidden
  float Timer = 0;                              // seconds so far; never reset
  bool forCarDmgObjs = false;                   // a car part: it goes back under BoneDmgObj
  engine::Ref<engine::SceneObject> BoneDmgObj;  // the bone the part fell from

  // A part knocked off a car: hidden after `GetTime` seconds, back under `GetBone`.
  void DeactiveCarDmgObjs(float GetTime, engine::SceneObject* GetBone);

  void after_frame() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
