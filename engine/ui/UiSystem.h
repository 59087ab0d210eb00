#pragma once
// The UI facility: routes pointer events to UI elements and draws the UI.
//
// Each frame, after input (add it after the InputSystem), it takes the
// frame's input events in order:
// - A press goes to the topmost UI object under it that takes presses
//   (canvases by sort order, then later siblings over earlier ones): the
//   PointerHandler components of that object, or of its nearest ancestor that
//   has some, get the press, then that pointer's drags and its release. An
//   image or text that takes presses but has no handler above it swallows the
//   press. A CanvasGroup that is not interactable swallows presses below it;
//   one that does not block lets them through.
// - Every press of a pointer also taps the world, on the UI or not: a ray from
//   the main camera through the point hits the nearest collider (triggers are
//   not hit) and each behaviour on that collider's object gets on_tap. Taps
//   fire on the press.
// - Script and controller events press and release a UI object by name (at
//   its centre) and hold a named joystick at a value, through the same
//   handlers as a finger.
// In the render hook it lays the UI out and adds its quads and glyphs to the
// renderer's 2D overlay, so add it before the RenderSystem.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/render/Overlay2D.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Canvas;
class World;
class SceneObject;
class Font;
struct InputEvent;

class UiSystem : public System {
 public:
  UiSystem();
  ~UiSystem() override;
  const char* name() const override { return "ui"; }
  void begin_frame(World& world) override;
  void render(World& world) override;

  std::shared_ptr<Font> font;  // every text's font; DejaVu Sans unless replaced
  bool world_taps = true;      // presses also tap the world objects under them

  // The topmost UI object at a screen point (pixels, top left origin) that
  // takes presses; null when the point is over no UI.
  SceneObject* hit_test(World& world, Vec2 screen_pt);
  // The UI object that took this pointer's press; null when it went to the world only.
  SceneObject* pressed_object(int pointer) const;
  // This pointer's press landed on the UI (taken or swallowed).
  bool pointer_over_ui(int pointer) const;

  // While on, a drag on an AdjustableControl moves it (and stores the new
  // place) instead of pressing it, and presses do not tap the world.
  void set_layout_editing(bool on) { editing_ = on; }
  bool layout_editing() const { return editing_; }

  // Canvases in the world, in the order they joined it (kept by the canvases themselves).
  void add_canvas(Canvas* c);
  void remove_canvas(Canvas* c);

  // UI objects in drawing order.
  std::vector<SceneObject*> draw_order(World& world);
  // What the last render pass drew, in order (kept also when there is no renderer).
  const Overlay2D& last_overlay() const { return overlay_; }

 private:
  struct Node {
    SceneObject* object;
    float alpha;        // CanvasGroup and layout opacity from here up
    bool interactable;  // no CanvasGroup above says otherwise
    bool blocks;        // presses can stop here
  };
  struct Hit {
    SceneObject* object = nullptr;   // topmost object under the point that takes presses
    SceneObject* handler = nullptr;  // the object whose handlers get the press
  };
  struct Capture {
    Ref<SceneObject> target;
    Vec2 press{0, 0}, last{0, 0};
    bool moving_control = false;  // layout editing: the drag moves the control
  };
  const std::vector<Node>& nodes(World& world);
  Hit hit(World& world, Vec2 screen_pt);
  void handle(World& world, const InputEvent& e);
  void press_by_name(World& world, const InputEvent& e);
  void joystick_by_name(World& world, const InputEvent& e);
  void tap_world(World& world, Vec2 screen_pt);
  void draw(World& world);

  std::vector<Node> nodes_;
  bool nodes_dirty_ = true;
  std::vector<Canvas*> canvases_;
  std::map<int, Capture> captures_;       // by pointer id
  std::map<int, bool> over_ui_;           // by pointer id, for this press
  std::map<std::string, Capture> named_;  // presses and joysticks held by name
  std::map<std::string, int> named_ids_;  // a pointer id of their own for each name
  bool editing_ = false;
  Overlay2D overlay_;
};

// Adds the UI system (after the InputSystem, before the RenderSystem) and
// registers the UI component types.
UiSystem* install_ui(World& world);

// Registers Canvas, CanvasGroup, RectTransform, UiText, UiImage, UiButton,
// UiSlider, UiToggle, UiJoystick, UiMapView and AdjustableControl for scene files.
void register_ui_components();

}  // namespace engine
