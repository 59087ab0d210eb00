#pragma once
// An on-screen stick: a finger pressed on it and dragged gives a direction,
// -1..1 on each axis over the whole rectangle (x right, y up), at most 1 long.
// The first child, if it has a RectTransform, is the knob and follows the
// finger. Other components of the object that are PointerHandlers get the
// same press, drag and release events with the pointer's position.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class UiJoystick : public Component, public PointerHandler {
  ENGINE_COMPONENT(UiJoystick)

  float knob_travel = 1.0f / 3;  // knob offset, as a fraction of the rectangle per unit of value

  Vec2 value() const { return value_; }
  bool held() const { return pointer_ != kNone; }
  // The value a screen point gives (no clamping to the circle); false when not under a canvas.
  bool value_at(Vec2 screen_pt, Vec2& out) const;
  // The screen point that gives `value` (the inverse of value_at).
  Vec2 screen_point_for(Vec2 value) const;

  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_drag(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;

 private:
  static constexpr int kNone = -1000;
  void follow(Vec2 screen_pt);
  void place_knob();
  Vec2 value_{0, 0};
  int pointer_ = kNone;
};

}  // namespace engine
