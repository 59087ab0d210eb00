/*
 * Turns a finger or the keyboard axes into one direction vector and keeps the knob and the
 * player's movement flags in step with it. The pointer handlers and the per-frame key check write
 * the same direction, and finger_down_ shuts the keys out while it is set. Either kind of push
 * starts by clearing StopMoveing and ends in let_go, which centres the stick and sets it again.
 */
#include "game/player/VirtualJoyStick.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/player/Player.h"
#include "game/player/PlayerHelp.h"

namespace game {

engine::Vec3 VirtualJoyStick::direction_from_local(engine::Vec2 local, engine::Vec2 size,
                                                   engine::Vec2 pivot) {
  // A rectangle without area gives no direction, which also keeps the division below from dividing
  // by zero.
  if (size.x <= 0 || size.y <= 0) return {0, 0, 0};
  engine::Vec2 p = local / size;
  // Maps the rectangle onto -1 to 1 from either corner. On a width of 200 with pivot 0, a point at
  // 150 gives 2 * 0.75 - 1 = 0.5; with pivot 1 the same point is at -50 and gives 2 * -0.25 + 1 =
  // 0.5.
  engine::Vec3 d(2 * p.x + (pivot.x == 1 ? 1.0f : -1.0f), 0,
                 2 * p.y + (pivot.y == 1 ? 1.0f : -1.0f));
  if (glm::length(d) > 1) d = glm::normalize(d);
  return d;
}

void VirtualJoyStick::on_first_frame() {
  BgImage = object().get_component<engine::UiImage>();
  if (engine::SceneObject* knob = object().child(0))
    JoyStickImage = knob->get_component<engine::UiImage>();
}

void VirtualJoyStick::place_knob(engine::Vec2 size) {
  engine::SceneObject* knob = object().child(0);
  auto* rect = knob ? knob->get_component<engine::RectTransform>() : nullptr;
  // At full push the knob moves a third of the panel: 50 units on a width of 150.
  if (rect)
    rect->anchored_position = {input_direction_.x * size.x / 3, input_direction_.z * size.y / 3};
}

void VirtualJoyStick::centre() {
  input_direction_ = {0, 0, 0};
  place_knob({0, 0});
}

void VirtualJoyStick::push_started() {
  if (PlayerHelpSc && PlayerHelpSc->m_Character) PlayerHelpSc->m_Character->StopMoveing = false;
}

void VirtualJoyStick::let_go() {
  centre();
  if (PlayerHelpSc) {
    PlayerHelpSc->ActiveMove = false;
    if (PlayerHelpSc->m_Character) PlayerHelpSc->m_Character->StopMoveing = true;
  }
}

engine::Vec2 VirtualJoyStick::panel_size() const {
  auto* rect = object().get_component<engine::RectTransform>();
  return rect ? rect->size() : engine::Vec2(0, 0);
}

void VirtualJoyStick::on_frame() {
  if (finger_down_) return;  // a finger on the stick wins over the keys
  auto* input = world().system<engine::InputSystem>();
  if (!input) return;
  engine::Vec3 d(input->axis("Horizontal"), 0, input->axis("Vertical"));
  if (glm::length(d) > 1) d = glm::normalize(d);
  if (glm::length(d) > 0) {
    if (!keys_pushing_) push_started();
    keys_pushing_ = true;
    if (PlayerHelpSc) PlayerHelpSc->ActiveMove = true;
    input_direction_ = d;
    place_knob(panel_size());
  } else if (keys_pushing_) {
    // Runs once, when the axes return to zero. An idle stick leaves the direction alone, so one
    // set through SetInputDirection stays.
    keys_pushing_ = false;
    let_go();
  }
}

void VirtualJoyStick::on_pointer_down(const engine::PointerEvent& e) {
  finger_down_ = true;
  // Keys still held when the finger lifts then count as a new push, which clears the StopMoveing
  // that let_go set.
  keys_pushing_ = false;
  push_started();
  // The press itself gives a direction, without waiting for a drag.
  on_pointer_drag(e);
}

void VirtualJoyStick::on_pointer_drag(const engine::PointerEvent& e) {
  if (PlayerHelpSc) PlayerHelpSc->ActiveMove = true;
  auto* rect = object().get_component<engine::RectTransform>();
  engine::Vec2 local;
  // A point that cannot be placed on the rectangle keeps the last direction.
  if (!rect || !rect->screen_to_local_point(e.position, local)) return;
  engine::Vec2 size = rect->size();
  input_direction_ = direction_from_local(local, size, rect->pivot);
  place_knob(size);
}

void VirtualJoyStick::on_pointer_up(const engine::PointerEvent&) {
  finger_down_ = false;
  let_go();
}

void VirtualJoyStick::list_fields(engine::FieldList& f) {
  f.add("PlayerHelpSc", PlayerHelpSc);
}

}  // namespace game
