#pragma once
// The frame-rate button of the main menu: 40 frames a second from creation,
// and each press switches between 60 and 40. Its label names the rate the
// next press sets.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class UiText;
}

namespace game {

class FramRateCamControls : public engine::Behaviour {
  ENGINE_COMPONENT(FramRateCamControls)
 public:
  static constexpr int kLowRate = 40;     // frames a second
  static constexpr int kHighRate = 60;    // frames a second
  engine::Ref<engine::UiText> TxtFpsSet;  // label of the frame-rate button

  void BtnMaxFps();

  void on_create() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
};

}  // namespace game
