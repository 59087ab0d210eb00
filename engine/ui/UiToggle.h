#pragma once
// An on/off box: each click flips it and calls `on_change` with the new state.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiCall.h"

namespace engine {

class UiToggle : public Component, public PointerHandler {
  ENGINE_COMPONENT(UiToggle)

  bool interactable = true;
  UiCall on_change;  // called with the new state (bool) unless bound with its own argument
  Color box_color{0.9f, 0.9f, 0.9f, 1};
  Color check_color{0.2f, 0.2f, 0.2f, 1};

  bool is_on() const { return on_; }
  void set_on(bool on);  // calls on_change when it changes

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void list_fields(FieldList& fields) override;

 private:
  bool on_ = false;
  bool pressed_ = false;
};

}  // namespace engine
