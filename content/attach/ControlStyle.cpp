/*
 * Dresses on-screen controls that may already carry parts of their own. Each function adds a
 * component or caption just where the control lacks one, so a layout given beforehand wins and a
 * repeated call changes nothing. A control is placed before it is made adjustable, because its
 * rectangle at that moment is the layout a reset returns to.
 */
#include "content/attach/ControlStyle.h"

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/ui/AdjustableControl.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace content {

void style_control(engine::SceneObject* control, const char* caption) {
  if (!control) return;
  if (!control->get_component<engine::UiImage>())
    control->add_component<engine::UiImage>()->color = {0.08f, 0.09f, 0.11f, 0.45f};
  if (!caption || control->find_child("Caption")) return;
  engine::SceneObject* label = control->add_child("Caption");
  auto* r = label->add_component<engine::RectTransform>();
  // Anchors in opposite corners with a zero size delta stretch the label over the whole control,
  // whatever its size.
  r->anchor_min = {0, 0};
  r->anchor_max = {1, 1};
  r->size_delta = {0, 0};
  auto* t = label->add_component<engine::UiText>();
  t->text = caption;
  t->font_size = 26;
  t->color = {1, 1, 1, 0.9f};
  t->alignment = engine::TextAlign::MiddleCenter;
}

engine::RectTransform* place_control(engine::SceneObject* control, engine::Vec2 corner,
                                     engine::Vec2 at, engine::Vec2 size) {
  if (!control) return nullptr;
  if (auto* r = control->get_component<engine::RectTransform>()) return r;
  auto* r = control->add_component<engine::RectTransform>();
  r->anchor_min = r->anchor_max = r->pivot = corner;
  // On an axis where the corner is 1 the offset is negated to point inward: corner {1, 0} with at
  // {60, 180} gives {-60, 180}.
  r->anchored_position = {corner.x == 1 ? -at.x : at.x, corner.y == 1 ? -at.y : at.y};
  r->size_delta = size;
  return r;
}

void make_adjustable(engine::SceneObject* control, const std::string& key) {
  if (!control || control->get_component<engine::AdjustableControl>()) return;
  // After the rectangle: the control's own layout is what a reset goes back to. The key is
  // set before it joins, since joining applies what the player stored under it.
  auto adjustable = std::make_unique<engine::AdjustableControl>();
  adjustable->key = key;
  control->add_component_ptr(std::move(adjustable));
}

}  // namespace content
