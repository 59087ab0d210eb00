#pragma once
// The look of the on-screen touch controls: see-through, so the street stays
// visible behind them, with a short caption.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace content {

// Gives `control` its see-through face (when it has no image yet) and a centred caption.
void style_control(engine::SceneObject* control, const char* caption);

// The control's rectangle, `size` canvas units across, `at` canvas units in from the
// screen corner `corner` ({1, 0} is the lower right), pivot in that corner; a control
// that has a rectangle already keeps it.
engine::RectTransform* place_control(engine::SceneObject* control, engine::Vec2 corner,
                                     engine::Vec2 at, engine::Vec2 size);

// Lets the player move, size and fade the control in the touch layout; its
// choices are stored under `key` ("TouchLayout.<key>...").
void make_adjustable(engine::SceneObject* control, const std::string& key);

}  // namespace content
