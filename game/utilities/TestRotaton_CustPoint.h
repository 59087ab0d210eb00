#pragma once
// Holds its object at a rotation given in world axes, whatever its parent does.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class TestRotaton_CustPoint : public engine::Behaviour {
  ENGINE_COMPONENT(TestRotaton_CustPoint)
 public:
  engine::Vec3 worldSpaceRotation{0, 20, 0};   // Euler degrees, world axes
  engine::Ref<engine::SceneObject> parentObj;  // the frame the local rotation is given in

  void on_frame() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
