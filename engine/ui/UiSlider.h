#pragma once
// A value picked by dragging along the control from left (min) to right (max).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiCall.h"

namespace engine {

class UiSlider : public Component, public PointerHandler {
  ENGINE_COMPONENT(UiSlider)

  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;  // values round to whole numbers
  bool interactable = true;
  // Called with the new value (as a float) whenever it changes, unless the
  // binding has an argument of its own.
  UiCall on_change;
  Color track_color{0.3f, 0.3f, 0.3f, 1};
  Color fill_color{0.9f, 0.9f, 0.9f, 1};
  // Canvas units across of a knob drawn at the value, the control's full height; 0: no knob,
  // and the track fills the control. With a knob the track is a bar through its middle.
  float handle_width = 0;
  Color handle_color{1, 1, 1, 1};

  float value() const;  // always inside the range
  // Clamped to the range (and rounded for whole numbers); calls on_change when it changes.
  void set_value(float v);
  // Sets the value without calling on_change.
  void set_value_quietly(float v);
  // 0..1 along the range.
  float normalized_value() const;

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_drag(const PointerEvent& e) override;
  void list_fields(FieldList& fields) override;

 private:
  float constrain(float v) const;
  void set_from_pointer(Vec2 screen_pt);
  float value_ = 0;
};

}  // namespace engine
