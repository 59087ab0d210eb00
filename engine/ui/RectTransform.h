#pragma once
// Where a UI object sits inside its parent's rectangle. Canvas units, x right
// and y up from the parent's lower left; screen points are pixels from the
// top left. The object's 3D transform plays no part in UI layout.
//
// The rectangle: the anchors pick a box inside the parent (fractions 0..1),
// `size_delta` is added to that box's size, and the pivot (fractions of the
// own rectangle) sits `anchored_position` away from the anchors' pivot point.
// With both anchors equal, size_delta is simply the size.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

struct UiRect {
  Vec2 min{0, 0};  // lower left, canvas units from the canvas's lower left
  Vec2 max{0, 0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)

  Vec2 anchor_min{0.5f, 0.5f};   // fractions of the parent's rectangle
  Vec2 anchor_max{0.5f, 0.5f};   //
  Vec2 pivot{0.5f, 0.5f};        // fractions of this rectangle
  Vec2 anchored_position{0, 0};  // canvas units from the anchors to the pivot
  Vec2 size_delta{100, 100};     // canvas units added to the anchors' box

  // The canvas this object is under (itself or the nearest ancestor with one); null if none.
  Canvas* canvas() const;
  // This rectangle in canvas units; all zero when not under a canvas.
  UiRect canvas_rect() const;
  // Size in canvas units.
  Vec2 size() const { return canvas_rect().size(); }
  // This rectangle in screen pixels: min is the top left, max the bottom right.
  UiRect screen_rect() const;
  // The screen point (pixels, top left origin) as a point of this rectangle,
  // relative to its pivot, in canvas units with y up. False when not under a canvas.
  bool screen_to_local_point(Vec2 screen_pt, Vec2& out) const;
  // The screen point in the canvas's own units (y up from its lower left).
  bool screen_to_canvas_point(Vec2 screen_pt, Vec2& out) const;
  // Pixels per canvas unit; 0 when not under a canvas.
  float scale_factor() const;

  void list_fields(FieldList& fields) override;
};

}  // namespace engine
