#pragma once
// Keyboard, pointers (mouse and multi-touch), game controller and input
// scripts, as the game reads them each frame.
//
// Every source of input becomes an InputEvent and goes through one handler:
// SDL's events when the window runs, the events of an input script for this
// frame, and events queued by tools and tests. A scripted run therefore
// exercises exactly the code that a player's touches do, and the recorder
// writes the handled events in the input script format (InputScript.h).
//
// Pointers: id 0 is the mouse, fingers get the smallest free id from 1. The
// primary pointer is the most recent pointer that went down and is still held:
// with a finger on the joystick, a second finger dragging the camera is the
// primary pointer (its press, position and movement), and when it lifts the
// joystick finger is primary again without a new press. So the first touch
// acts as the primary pointer, and each later touch takes over while it lasts.
//
// The controller's left stick drives the on-screen joystick named by
// set_pad_joystick() and its buttons press the UI buttons named by
// map_pad_button(), exactly as a finger would (press/release by name).
#include <array>
#include <bitset>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/input/InputScript.h"
#include "engine/input/Keys.h"

namespace engine {

class World;

struct InputOptions {
  std::string script_path;  // input script replayed frame by frame (empty: none)
  std::string record_path;  // where to record the handled events (empty: no recording)
  bool use_sdl = false;     // poll SDL's events (the window runs); off in headless runs
};

struct Pointer {
  int id = 0;
  Vec2 position{0, 0};        // pixels from the top left of the screen
  Vec2 press_position{0, 0};  // where it went down
  Vec2 delta{0, 0};           // pixels moved this frame
  bool held = false;          // down at the end of this frame
  bool pressed = false;       // went down this frame
  bool released = false;      // came up this frame
  uint64_t press_order = 0;   // larger for later presses
};

class InputSystem : public System {
 public:
  explicit InputSystem(InputOptions options = {});
  ~InputSystem() override;
  const char* name() const override { return "input"; }
  void begin_frame(World& world) override;
  void before_quit(World& world) override;

  // ---- Keyboard ------------------------------------------------------------
  bool key_held(Key key) const;
  bool key_pressed(Key key) const;   // went down this frame
  bool key_released(Key key) const;  // came up this frame

  // "Horizontal" (A/D, Left/Right, controller stick x), "Vertical" (S/W,
  // Down/Up, stick y): -1..1. "Mouse X", "Mouse Y": the primary pointer's
  // movement this frame times pointer_axis_scale, y up. Unknown names read 0.
  float axis(std::string_view name) const;
  float pointer_axis_scale = 0.1f;  // axis units per pixel of pointer movement

  // ---- Pointers ---------------------------------------------------------------
  // Pointers held this frame or released this frame, in press order.
  const std::vector<Pointer>& pointers() const { return pointers_; }
  const Pointer* pointer(int id) const;
  // The primary pointer (see above); null when no pointer was seen this frame.
  const Pointer* primary() const;
  bool primary_held() const;
  bool primary_pressed() const;   // a pointer went down this frame
  bool primary_released() const;  // the primary pointer came up this frame
  Vec2 primary_position() const { return primary_position_; }  // last known, pixels
  Vec2 primary_delta() const;
  // Mouse-wheel clicks turned this frame (> 0 away from the player) and where the mouse was.
  float wheel() const { return wheel_; }
  Vec2 wheel_position() const { return wheel_position_; }

  // ---- Named controls (scripts and controller) ---------------------------------
  // Last value set for a named joystick by a script or the controller (0 0 when none).
  Vec2 joystick(std::string_view name) const;
  void set_pad_joystick(std::string ui_name) { pad_joystick_ = std::move(ui_name); }
  void map_pad_button(PadButton button, std::string ui_name);
  float pad_dead_zone = 0.15f;  // stick travel (0..1) read as centred

  // ---- Events --------------------------------------------------------------------
  // Applied at the start of the next frame, after SDL's and the script's events.
  void queue(InputEvent event);
  // Every event handled this frame, in order (the UI reads pointer and button events here).
  const std::vector<InputEvent>& frame_events() const { return frame_events_; }
  // Replaces the script being replayed; frames already run are skipped.
  void set_script(InputScript script);
  bool start_recording(const std::string& path);
  void stop_recording();
  bool recording() const { return record_ != nullptr; }

 private:
  void clear_edges();
  void poll_sdl(World& world);
  void handle(World& world, InputEvent event);
  void pointer_down(int id, Vec2 at);
  void pointer_move(int id, Vec2 at);
  void pointer_up(int id, Vec2 at);
  Pointer* find_pointer(int id);
  void refresh_primary();
  int finger_id(int64_t sdl_finger, bool create);
  void pad_axis(int axis, float value);

  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  std::bitset<kKeys> held_, pressed_, released_;
  std::vector<Pointer> pointers_;
  int primary_id_ = -1;
  bool primary_released_ = false;  // the primary pointer came up this frame
  Vec2 primary_position_{0, 0};
  float wheel_ = 0;
  Vec2 wheel_position_{0, 0};
  uint64_t press_counter_ = 0;
  std::map<std::string, Vec2, std::less<>> joysticks_;

  InputOptions options_;
  bool sdl_ready_ = false;
  InputScript script_;
  size_t script_next_ = 0;
  std::vector<InputEvent> queued_;
  std::vector<InputEvent> frame_events_;
  std::unique_ptr<std::ofstream> record_;
  std::string record_path_;
  uint64_t frame_ = 0;

  std::map<int64_t, int> fingers_;  // SDL finger id -> pointer id
  std::string pad_joystick_;
  std::array<std::string, static_cast<size_t>(PadButton::Count)> pad_buttons_;
  Vec2 pad_stick_{0, 0};
  Vec2 pad_sent_{0, 0};
  void* pad_ = nullptr;  // the open SDL game controller
};

// Adds the input system to the world (add it before the UI and the renderer).
InputSystem* install_input(World& world, const InputOptions& options);

}  // namespace engine
