#pragma once
// The on-screen joystick of the on-foot panel: a finger pressed and dragged
// on its background image gives a direction (x right, z forward, at most 1
// long) over the whole rectangle, the knob follows, and PlayerHelp is told
// whether a finger is down. On a desktop the arrow keys or W, A, S, D push it
// the same way while no finger holds it.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class UiImage;
}

namespace game {

class PlayerHelp;

class VirtualJoyStick : public engine::Behaviour, public engine::PointerHandler {
  ENGINE_COMPONENT(VirtualJoyStick)
 public:
  engine::Ref<engine::UiImage> BgImage;        // the background image on this object
  engine::Ref<engine::UiImage> JoyStickImage;  // the knob: the image on the first child
  engine::Ref<PlayerHelp> PlayerHelpSc;        // the player's joystick bridge

  engine::Vec3 InputDirection() const { return input_direction_; }
  void SetInputDirection(engine::Vec3 d) { input_direction_ = d; }

  // The direction a point of the background gives: `local` is the point
  // relative to the rectangle's pivot, `size` the rectangle's size and `pivot`
  // its pivot (expected in a corner, 0 or 1 on each axis). At most 1 long.
  static engine::Vec3 direction_from_local(engine::Vec2 local, engine::Vec2 size,
                                           engine::Vec2 pivot);

  // Back to the middle: no direction, knob centred.
  void centre();

  void on_first_frame() override;
  void on_frame() override;
  void list_fields(engine::FieldList& f) override;
  void on_pointer_down(const engine::PointerEvent& e) override;
  void on_pointer_drag(const engine::PointerEvent& e) override;
  void on_pointer_up(const engine::PointerEvent& e) override;

 private:
  void place_knob(engine::Vec2 size);
  void push_started();
  void let_go();
  engine::Vec2 panel_size() const;
  engine::Vec3 input_direction_{0, 0, 0};  // x right, z forward, y 0
  bool finger_down_ = false;               // a finger holds the stick
  bool keys_pushing_ = false;              // the keyboard pushes it
};

}  // namespace game
