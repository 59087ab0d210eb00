#pragma once
// Pointer events on a UI element. Any component of a UI object (an engine
// element or a game behaviour) that also derives from PointerHandler gets the
// presses that land on its object, then the drags and the release of that
// same pointer, wherever it goes.
#include "engine/core/Math.h"

namespace engine {

class Camera;

struct PointerEvent {
  int pointer = 0;      // the input pointer's id; -1 for a press by name (scripts, controller)
  Vec2 position{0, 0};  // pixels from the top left of the screen
  Vec2 press_position{0, 0};             // where this pointer went down
  Vec2 delta{0, 0};                      // pixels moved since the last event of this pointer
  const Camera* press_camera = nullptr;  // null: the canvas is drawn straight on the screen
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void on_pointer_down(const PointerEvent&) {}
  virtual void on_pointer_drag(const PointerEvent&) {}
  virtual void on_pointer_up(const PointerEvent&) {}
};

}  // namespace engine
