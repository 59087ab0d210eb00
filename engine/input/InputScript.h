#pragma once
// Input scripts: timed input events as plain text, one event per line. The
// replayer (`--input FILE`) applies each event at the start of its frame,
// through the same handlers as a player's touches; the recorder
// (`--record FILE`) writes what a player did in the same format, so a
// recorded run replays frame for frame.
//
//   # comments start with '#'; blank lines are ignored
//   <frame> key_down <Key>           keys by name: W, Escape, Space, Tab, Up, 7 ...
//   <frame> key_up <Key>
//   <frame> press <ui name>          a UI button (by its object's name) goes down
//   <frame> release <ui name>        ... and comes up (a click when it was down)
//   <frame> click <ui name>          press and release in the same frame
//   <frame> pointer_down <id> <x> <y>  a finger (or the mouse, id 0) at screen pixels,
//   <frame> pointer_move <id> <x> <y>  origin at the top left
//   <frame> pointer_up <id> <x> <y>
//   <frame> joystick <ui name> <x> <y>  the named on-screen joystick held at x, y in
//                                      -1..1 (x right, y up); "0 0" lets it go
//   <frame> wheel <x> <y> <clicks>   the mouse wheel turned over screen pixel x y;
//                                      clicks > 0 away from the player
//   <frame> quit                     asks the game to quit
//
// <frame> is the world's frame number: 1 is the first frame the game runs.
// Names that hold spaces are written in double quotes. Events of one frame
// apply in the order written.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Keys.h"

namespace engine {

enum class InputEventType {
  KeyDown,
  KeyUp,
  ButtonPress,
  ButtonRelease,
  PointerDown,
  PointerMove,
  PointerUp,
  Joystick,
  Wheel,
  Quit
};

struct InputEvent {
  uint64_t frame = 0;  // world frame number the event applies in
  InputEventType type = InputEventType::KeyDown;
  Key key = Key::None;  // key events
  int pointer = 0;      // pointer events: 0 is the mouse, 1.. are fingers
  Vec2 position{0, 0};  // pointer events: pixels from the top left; joystick: -1..1, y up
  std::string name;     // button and joystick events: the UI object's name
  float amount = 0;     // wheel events: clicks turned, > 0 away from the player
  bool operator==(const InputEvent&) const = default;
};

struct InputScript {
  std::vector<InputEvent> events;  // in frame order; one frame's events in written order
};

struct InputScriptResult {
  bool ok = false;                  // false when the file could not be read at all
  InputScript script;               // every line that could be read
  std::vector<std::string> errors;  // "<source>:<line>: <what>" for each skipped line
};

// Never throws: a bad line is skipped and reported, the rest is kept.
InputScriptResult parse_input_script(const std::string& text, const std::string& source);
InputScriptResult load_input_script(const std::string& path);

// One line of the format, without the newline.
std::string format_input_event(const InputEvent& event);
std::string format_input_script(const InputScript& script);

const char* input_event_type_name(InputEventType type);

}  // namespace engine
