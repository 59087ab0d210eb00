#include "content/attach/ControlStyle.h"

#include "engine/core/SceneObject.h"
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
  r->anchor_min = {0, 0};
  r->anchor_max = {1, 1};
  r->size_delta = {0, 0};
  auto* t = label->add_component<engine::UiText>();
  t->text = caption;
  t->font_size = 26;
  t->color = {1, 1, 1, 0.9f};
  t->alignment = engine::TextAlign::MiddleCenter;
}

}  // namespace content
