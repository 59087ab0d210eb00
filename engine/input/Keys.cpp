/*
 * Converts keys and controller buttons to their script names and back, using two constant tables
 * indexed by the enum value. Reading a name walks the table and ignores letter case. Out-of-range
 * values and unknown names give a fallback value rather than an error.
 */
#include "engine/input/Keys.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// Entry i names enum value i, so a key inserted into Key needs its name at the same place here:
// Num0 has value 27 and "0" is entry 27. A forgotten name would leave a null pointer in the last
// entry, which key_from_name cannot compare.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None",  "A",     "B",         "C",  "D",    "E",    "F",    "G",      "H",   "I",
    "J",     "K",     "L",         "M",  "N",    "O",    "P",    "Q",      "R",   "S",
    "T",     "U",     "V",         "W",  "X",    "Y",    "Z",    "0",      "1",   "2",
    "3",     "4",     "5",         "6",  "7",    "8",    "9",    "Escape", "Tab", "Space",
    "Shift", "Enter", "Backspace", "Up", "Down", "Left", "Right"};

constexpr std::array<const char*, static_cast<size_t>(PadButton::Count)> kPadNames = {
    "PadA",
    "PadB",
    "PadX",
    "PadY",
    "PadBack",
    "PadStart",
    "PadLeftShoulder",
    "PadRightShoulder",
    "PadLeftStick",
    "PadRightStick",
    "PadUp",
    "PadDown",
    "PadLeft",
    "PadRight"};

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

const char* key_name(Key key) {
  size_t i = static_cast<size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

Key key_from_name(std::string_view name) {
  for (size_t i = 1; i < kKeyNames.size(); ++i)
    if (same_ignoring_case(name, kKeyNames[i])) return static_cast<Key>(i);
  return Key::None;
}

const char* pad_button_name(PadButton button) {
  size_t i = static_cast<size_t>(button);
  // This name is not in the table, so pad_button_from_name turns it back into PadButton::Count.
  return i < kPadNames.size() ? kPadNames[i] : "PadNone";
}

PadButton pad_button_from_name(std::string_view name) {
  for (size_t i = 0; i < kPadNames.size(); ++i)
    if (same_ignoring_case(name, kPadNames[i])) return static_cast<PadButton>(i);
  return PadButton::Count;
}

}  // namespace engine
