#pragma once
// Removes the objects it lists as soon as it starts (stand-ins a scene no longer needs).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class EndDestroyeds : public engine::Behaviour {
  ENGINE_COMPONENT(EndDestroyeds)
 public:
  std::vector<engine::Ref<engine::SceneObject>> DestroyObjs;

  void on_first_frame() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
