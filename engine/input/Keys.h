#pragma once
// The keyboard keys and game-controller buttons the game reads, with their
// names as written in input scripts ("W", "Escape", "Space", "PadA"...).
#include <cstdint>
#include <string_view>

namespace engine {

enum class Key : uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Escape,  // also the phone's back button
  Tab,
  Space,
  Shift,
  Enter,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Count
};

// Buttons of a game controller, in the controller's own layout.
enum class PadButton : uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  LeftStick,
  RightStick,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

// "A".."Z", "0".."9", "Escape", "Tab", "Space", "Shift", "Enter", "Backspace",
// "Up", "Down", "Left", "Right"; "None" for Key::None.
const char* key_name(Key key);
// Key::None when the name is unknown (letters are accepted in either case).
Key key_from_name(std::string_view name);

const char* pad_button_name(PadButton button);
// PadButton::Count when the name is unknown.
PadButton pad_button_from_name(std::string_view name);

}  // namespace engine
