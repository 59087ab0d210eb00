#pragma once
// A pressable control. A press calls `on_press`, the release `on_release`, and
// a release over the button after a press on it `on_click`.
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiCall.h"

namespace engine {

class UiButton : public Component, public PointerHandler {
  ENGINE_COMPONENT(UiButton)

  bool interactable = true;  // false: presses do nothing
  UiCall on_press;
  UiCall on_release;
  UiCall on_click;
  float pressed_tint = 0.78f;  // colour factor of the button's image while held

  bool held() const { return held_ > 0; }

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;

 private:
  int held_ = 0;  // pointers holding it down
};

}  // namespace engine
