#pragma once
// Shows what a camera draws into its texture (the pause menu's map), and
// lets the player drag it around and zoom it. Dragging moves the camera's
// object over the ground (x and z), zooming changes its orthographic size;
// both stay inside the given bounds.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class UiMapView : public Component, public PointerHandler {
  ENGINE_COMPONENT(UiMapView)

  Ref<Camera> camera;         // the map camera; its render_target is shown
  bool draggable = true;      // a drag pans the view
  float min_size = 50;        // metres, smallest orthographic size (closest zoom)
  float max_size = 300;       // metres, largest orthographic size
  Vec2 min_xz{-1e6f, -1e6f};  // metres, the camera's lowest x and z
  Vec2 max_xz{1e6f, 1e6f};    // metres, its highest x and z
  Color color{1, 1, 1, 1};

  // Multiplies the orthographic size (below 1 zooms in), within min_size..max_size.
  void zoom(float factor);
  // Moves the camera so the map slides by `screen_delta` pixels.
  void pan(Vec2 screen_delta);
  // The world ray under a screen point of the view; false when off the view or without camera.
  bool screen_point_to_ray(Vec2 screen_pt, Ray& out) const;

  void on_pointer_drag(const PointerEvent& e) override;
  void list_fields(FieldList& fields) override;
};

}  // namespace engine
