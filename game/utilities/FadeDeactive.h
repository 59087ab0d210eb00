#pragma once
// Fades its renderers out, then removes or hides its object (fallen parts, bodies).
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class FadeDeactive : public engine::Behaviour {
  ENGINE_COMPONENT(FadeDeactive)
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> rend;  // the renderers that fade
  float SpeedFade = 1;                                  // alpha lost per second, per renderer
  bool ifDestroy = true;                                // removed at the end, else hidden
  engine::Color fadeColor{1, 1, 1, 1};                  // the colour being faded

  void on_first_frame() override;
  void on_physics_step() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
