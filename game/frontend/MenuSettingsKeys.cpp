/*
 * Checks stored settings on their way in and out, using key records that carry a name, a default
 * and the values allowed. The assertions tie those records to the game's own table at compile
 * time. A numeric read goes from the stored text through number_in to a range check, and a text
 * read compares against the allowed list. A value that fails goes to report_bad and the caller
 * gets the default. A write makes the same kind of check first and leaves the store untouched when
 * it refuses.
 */
#include "game/frontend/MenuSettingsKeys.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "game/gamestate/SettingsKeys.h"

namespace game::menu_keys {
namespace {

// The menu's keys are the game's keys with the values each may hold: the same names and the
// same defaults as the one table of stored settings.
constexpr bool same(const IntKey& m, const game::IntKey& g) {
  // The names are compared as string_view so that their characters are matched; two const char*
  // would compare addresses.
  return std::string_view(m.name) == g.name && m.def == g.def;
}
constexpr bool same(const FloatKey& m, const game::FloatKey& g) {
  return std::string_view(m.name) == g.name && m.def == g.def;
}
constexpr bool same(const TextKey& m, const game::TextKey& g) {
  return std::string_view(m.name) == g.name && std::string_view(m.def) == g.def;
}
// A slot key has only a prefix, so only the prefix is matched here. A name or default changed in
// one table alone stops the build.
static_assert(same(NewGameAgain, game::keys::NewGameAgain) &&
              same(LoadIndex, game::keys::LoadIndex) &&
              same(SaveContineu, game::keys::SaveContineu) &&
              std::string_view(SaveProfName.prefix) == game::keys::SaveProfName.prefix);
static_assert(same(MaxAI, game::keys::MaxAI) && same(RenderDis, game::keys::RenderDis) &&
              same(SetVSyncCount, game::keys::SetVSyncCount) &&
              same(CustomQuality, game::keys::CustomQuality) &&
              same(QualityLevel, game::keys::QualityLevel) &&
              same(MaxDisLOD, game::keys::MaxDisLOD) &&
              same(SetAntiAnalaysing, game::keys::SetAntiAnalaysing) &&
              same(SetTextureQuality, game::keys::SetTextureQuality) &&
              same(FristSetRes, game::keys::FristSetRes) && same(SeveRes, game::keys::SeveRes));
static_assert(same(langMenuShow, game::keys::langMenuShow) &&
              same(language, game::keys::language) && same(MusicOff, game::keys::MusicOff) &&
              same(MasterVolume, game::keys::MasterVolume) &&
              same(TimeshowInv, game::keys::TimeshowInv));

// Accepts the text only if all of it is one finite number: "12" gives 12, while "12abc" stops
// short of the end, "1e999" sets errno and "nan" fails isfinite. errno is cleared first because
// strtod sets it on a range error but does not reset it on success.
std::optional<double> number_in(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Once per store, key and value: every text of a scene may ask for the language.
void report_bad(const engine::Settings& s, const char* key, const std::string& stored,
                const std::string& expected, const std::string& def) {
  // The set lives as long as the program. The stored text is part of the entry, so the same key is
  // reported again if it later holds a different bad value.
  static std::set<std::string> reported;
  if (!reported.insert(s.path() + '\n' + key + '\n' + stored).second) return;
  engine::log::warn("settings: \"" + std::string(key) + "\" holds \"" + stored + "\", not " +
                    expected + "; using " + def + " (the stored value is kept)");
}

// kAnyInt stands for an open end, so the message leaves that bound out instead of printing
// 2147483647.
std::string range_text(int min, int max) {
  if (min == -kAnyInt && max == kAnyInt) return "a whole number";
  if (max == kAnyInt) return "a whole number from " + std::to_string(min) + " up";
  return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

// to_string writes six decimals: 1.3 becomes "1.300000" and is cut to "1.3", while 4 becomes
// "4.000000", then "4.", then "4".
std::string shortest(float v) {
  std::string t = std::to_string(v);
  while (t.size() > 1 && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

}  // namespace

int read(const engine::Settings& s, const IntKey& key) {
  if (!s.has(key.name)) return key.def;
  const std::string stored = s.get_text(key.name);
  std::optional<double> v = number_in(stored);
  // The range is tested while the value is still a double, which holds every int exactly, so the
  // cast below cannot overflow. "3.0" passes as whole; "2.5" does not.
  if (!v || *v != std::floor(*v) || *v < key.min || *v > key.max) {
    report_bad(s, key.name, stored, range_text(key.min, key.max), std::to_string(key.def));
    return key.def;
  }
  return static_cast<int>(*v);
}

float read(const engine::Settings& s, const FloatKey& key) {
  if (!s.has(key.name)) return key.def;
  const std::string stored = s.get_text(key.name);
  std::optional<double> v = number_in(stored);
  if (!v || *v < key.min || *v > key.max) {
    report_bad(s, key.name, stored,
               "a number from " + shortest(key.min) + " to " + shortest(key.max),
               shortest(key.def));
    return key.def;
  }
  return static_cast<float>(*v);
}

std::string read(const engine::Settings& s, const TextKey& key) {
  if (!s.has(key.name)) return key.def;
  std::string stored = s.get_text(key.name);
  // The match is exact, including case: a stored "en" is not "EN" and gives the default.
  for (const char* a : key.allowed)
    if (stored == a) return stored;
  std::string expected = "one of";
  for (const char* a : key.allowed) expected += std::string(" \"") + a + "\"";
  report_bad(s, key.name, stored, expected, std::string("\"") + key.def + "\"");
  return key.def;
}

std::string read(const engine::Settings& s, const SlotTextKey& key, int slot) {
  // Slot 3 reads "SaveProfName3". Labels are free text, so nothing is checked and nothing is
  // reported.
  return s.get_text(key.prefix + std::to_string(slot));
}

void write(engine::Settings& s, const IntKey& key, int value) {
  // An out-of-range value is refused, not clamped: 6000 for RenderDis, whose limit is 5000, leaves
  // the earlier value stored.
  if (value < key.min || value > key.max) {
    engine::log::warn("settings: " + std::to_string(value) + " for \"" + key.name +
                      "\" refused: not " + range_text(key.min, key.max));
    return;
  }
  s.set_int(key.name, value);
}

void write(engine::Settings& s, const FloatKey& key, float value) {
  // NaN compares false with both bounds, so the range test alone would let it through.
  if (!std::isfinite(value) || value < key.min || value > key.max) {
    engine::log::warn("settings: " + shortest(value) + " for \"" + key.name + "\" refused");
    return;
  }
  s.set_float(key.name, value);
}

void write(engine::Settings& s, const TextKey& key, std::string_view value) {
  for (const char* a : key.allowed)
    if (value == a) {
      s.set_text(key.name, std::string(value));
      return;
    }
  engine::log::warn("settings: \"" + std::string(value) + "\" for \"" + key.name + "\" refused");
}

// A missing or unknown language reads as the default "", so it counts as not English.
bool english(const engine::Settings& s) {
  return read(s, language) == "EN";
}

}  // namespace game::menu_keys
