// Canvas scaling and rectangle layout.
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Blends the width and height ratios as powers of two, so opposite stretches cancel. With a
// reference of 800x600, a 1600x300 screen and a match of 0.5, the logs are 1 and -1 and the factor
// is 1; averaging the ratios 2 and 0.5 directly would give 1.25.
float Canvas::scale_factor(const Screen& screen) const {
  if (!scale_with_screen || reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1;
  float by_width = std::log2(screen.width / reference_resolution.x);
  float by_height = std::log2(screen.height / reference_resolution.y);
  return std::exp2(lerp(by_width, by_height, match_width_or_height));
}

Vec2 Canvas::size(const Screen& screen) const {
  float s = scale_factor(screen);
  // A screen side of zero can make the logarithm minus infinity and the factor 0 or NaN. Both fail
  // this comparison, so the size becomes zero instead of a division by zero.
  return s > 0 ? Vec2(screen.width, screen.height) / s : Vec2(0, 0);
}

void Canvas::on_attach() {
  if (auto* ui = world().system<UiSystem>()) ui->add_canvas(this);
}

void Canvas::on_detach() {
  if (auto* ui = world().system<UiSystem>()) ui->remove_canvas(this);
}

void Canvas::list_fields(FieldList& f) {
  f.add("reference_resolution", reference_resolution);
  f.add("match_width_or_height", match_width_or_height);
  f.add("scale_with_screen", scale_with_screen);
  f.add("sort_order", sort_order);
}

void CanvasGroup::list_fields(FieldList& f) {
  f.add("alpha", alpha);
  f.add("interactable", interactable);
  f.add("blocks_raycasts", blocks_raycasts);
}

Canvas* RectTransform::canvas() const {
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (Canvas* c = o->get_component<Canvas>()) return c;
  return nullptr;
}

namespace {

// The rectangle children of `obj` lay out in, in canvas units; false when not under a canvas.
bool content_rect(const SceneObject* obj, UiRect& out) {
  for (; obj; obj = obj->parent()) {
    if (Canvas* c = obj->get_component<Canvas>()) {
      out = {{0, 0}, c->size(obj->world().screen())};
      return true;
    }
    // The canvas test above comes first because one object may hold both components. Ancestors
    // with neither are skipped, so plain grouping objects do not affect layout.
    if (RectTransform* rt = obj->get_component<RectTransform>()) {
      // `canvas_rect` answers with a zero rectangle when there is no canvas, so that case has to
      // be told apart here.
      if (!rt->canvas()) return false;
      out = rt->canvas_rect();
      return true;
    }
  }
  return false;
}

}  // namespace

// Recurses upwards through `content_rect` until a canvas gives a known size; nothing is cached. In
// a 400x200 parent at the origin, with centred anchors and pivot, an anchored position of (10, 0)
// and a size delta of (100, 50), the pivot lands on (210, 100) and the rectangle runs from (160,
// 75) to (260, 125).
UiRect RectTransform::canvas_rect() const {
  if (Canvas* own = object().get_component<Canvas>())
    return {{0, 0}, own->size(object().world().screen())};
  UiRect parent;
  if (!content_rect(object().parent(), parent)) return {};
  Vec2 psize = parent.size();
  Vec2 amin = parent.min + psize * anchor_min;
  Vec2 amax = parent.min + psize * anchor_max;
  Vec2 size = (amax - amin) + size_delta;
  Vec2 pivot_at = amin + (amax - amin) * pivot + anchored_position;
  UiRect r;
  r.min = pivot_at - size * pivot;
  r.max = r.min + size;
  return r;
}

float RectTransform::scale_factor() const {
  Canvas* c = canvas();
  return c ? c->scale_factor(object().world().screen()) : 0;
}

UiRect RectTransform::screen_rect() const {
  float s = scale_factor();
  UiRect r = canvas_rect();
  float h = static_cast<float>(object().world().screen().height);
  // Flipping y swaps the edges: the upper edge, max.y in canvas units, becomes the smaller screen
  // y.
  return {{r.min.x * s, h - r.max.y * s}, {r.max.x * s, h - r.min.y * s}};
}

bool RectTransform::screen_to_canvas_point(Vec2 p, Vec2& out) const {
  float s = scale_factor();
  if (s <= 0) return false;
  out = Vec2(p.x, object().world().screen().height - p.y) / s;
  return true;
}

bool RectTransform::screen_to_local_point(Vec2 p, Vec2& out) const {
  Vec2 c;
  if (!screen_to_canvas_point(p, c)) return false;
  UiRect r = canvas_rect();
  out = c - (r.min + r.size() * pivot);
  return true;
}

void RectTransform::list_fields(FieldList& f) {
  f.add("anchor_min", anchor_min);
  f.add("anchor_max", anchor_max);
  f.add("pivot", pivot);
  f.add("anchored_position", anchored_position);
  f.add("size_delta", size_delta);
}

}  // namespace engine
