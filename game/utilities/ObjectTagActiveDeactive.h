#pragma once
// A trigger switch: whatever enters shows `ObjActive`; one tagged `TagName`
// also removes or hides `ObjDeactive`.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class ObjectTagActiveDeactive : public engine::Behaviour {
  ENGINE_COMPONENT(ObjectTagActiveDeactive)
 public:
  bool IsDestroey = false;  // removes ObjDeactive rather than hiding it
  std::string TagName;      // who switches ObjDeactive off
  engine::Ref<engine::SceneObject> ObjDeactive;
  engine::Ref<engine::SceneObject> ObjActive;

  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
