#pragma once
// Slides its object by a fixed step each frame in world space (drifting clouds, conveyor props).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class Move : public engine::Behaviour {
  ENGINE_COMPONENT(Move)
 public:
  engine::Vec3 motion{0, 0, 1};           // each frame it moves motion × 0.02 m
  engine::Ref<engine::SceneObject> mpps;  // the post-processing object; nothing reads it

  void on_frame() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
