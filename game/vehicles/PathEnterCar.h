#pragma once
// A walk-around point of a car: characters that find the car itself between
// them and the door walk from point to point round it. Its trigger volume
// tells the walker that the point is reached.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class PathEnterCar : public engine::Behaviour {
  ENGINE_COMPONENT(PathEnterCar)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  std::vector<ObjRef> NextPaths{ObjRef{}, ObjRef{}};  // neighbouring points (not used for walking)
  bool DeactiveSet = false;                           // ignore every character but the player

  void list_fields(engine::FieldList& f) override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
};

}  // namespace game
