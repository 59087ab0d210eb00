#pragma once
// The root of a UI: drawn straight on the screen over the 3D scene and scaled
// from a reference resolution, so that a layout made for one screen keeps its
// proportions on another. UI objects are the canvas object's descendants,
// each with a RectTransform.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Screen;

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)

  Vec2 reference_resolution{1280, 720};  // canvas units of the screen the layout was made for
  // 0: scale by width, 1: by height, between: a blend (in log space) of both.
  float match_width_or_height = 0.5f;
  bool scale_with_screen = true;  // false: one canvas unit is one pixel
  int sort_order = 0;             // canvases with higher numbers are drawn over lower ones

  // Pixels per canvas unit on this screen.
  float scale_factor(const Screen& screen) const;
  // The canvas's own size in canvas units.
  Vec2 size(const Screen& screen) const;

  void list_fields(FieldList& fields) override;

 protected:
  // The UI facility keeps a list of canvases, so a frame never searches the world for them.
  void on_attach() override;
  void on_detach() override;
};

}  // namespace engine
