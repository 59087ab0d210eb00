#pragma once
// The on / off labels of the settings toggles. Persian texts are stored in
// visual order with presentation forms, and drawn as stored.

namespace game {

inline constexpr const char* kOnEn = "On";
inline constexpr const char* kOffEn = "Off";
inline constexpr const char* kOnFa = "\uFEE6\uFEB7\u0648\u0631";         // "on"
inline constexpr const char* kOffFa = "\u0634\uFEEE\uFEE3\uFE8E\uFEA7";  // "off"

inline const char* on_off_text(bool on, bool english) {
  if (english) return on ? kOnEn : kOffEn;
  return on ? kOnFa : kOffFa;
}

}  // namespace game
