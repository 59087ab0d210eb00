/*
 * Turns the key table into rows that can be searched, and gives typed access to the store. The
 * key's type picks the overload of get or set, which builds the stored name and calls the matching
 * store method. A null store is accepted throughout: reads give the default, writes do nothing and
 * has answers false.
 */
#include "game/gamestate/SettingsKeys.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/World.h"
#include "engine/platform/Settings.h"

namespace game {
namespace {

// Number defaults are turned into text with #d, so 1.3f is listed as "1.3f". Text defaults are
// string literals already and are passed as they are, since #d would add a second pair of quotes.
#define GAME_INT_ROW(n, d, m) KeyInfo{#n, KeyType::Int, false, #d, m},
#define GAME_FLOAT_ROW(n, d, m) KeyInfo{#n, KeyType::Float, false, #d, m},
#define GAME_TEXT_ROW(n, d, m) KeyInfo{#n, KeyType::Text, false, d, m},
#define GAME_SLOT_INT_ROW(n, d, m) KeyInfo{#n, KeyType::Int, true, #d, m},
#define GAME_SLOT_FLOAT_ROW(n, d, m) KeyInfo{#n, KeyType::Float, true, #d, m},
#define GAME_SLOT_TEXT_ROW(n, d, m) KeyInfo{#n, KeyType::Text, true, d, m},
constexpr KeyInfo kRows[] = {GAME_SETTINGS_KEYS(GAME_INT_ROW, GAME_FLOAT_ROW, GAME_TEXT_ROW,
                                                GAME_SLOT_INT_ROW, GAME_SLOT_FLOAT_ROW,
                                                GAME_SLOT_TEXT_ROW)};
#undef GAME_INT_ROW
#undef GAME_FLOAT_ROW
#undef GAME_TEXT_ROW
#undef GAME_SLOT_INT_ROW
#undef GAME_SLOT_FLOAT_ROW
#undef GAME_SLOT_TEXT_ROW

// An empty string is refused so that a bare prefix does not pass as a slot key. The cast is needed
// because isdigit is undefined for negative char values.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

}  // namespace

std::span<const KeyInfo> all_setting_keys() {
  return kRows;
}

const KeyInfo* find_setting_key(std::string_view stored_name) {
  for (const KeyInfo& row : kRows) {
    if (!row.per_slot && stored_name == row.name) return &row;
    // For "SaveProfMony3" the prefix leaves "3" and the row matches; "SaveProfMony" leaves nothing
    // and "SaveProfMonyX" leaves a letter, so both end as null.
    if (row.per_slot && stored_name.starts_with(row.name) &&
        all_digits(stored_name.substr(row.name.size())))
      return &row;
  }
  return nullptr;
}

int get(const engine::Settings* s, const IntKey& k) {
  return s ? s->get_int(std::string(k.name), k.def) : k.def;
}
float get(const engine::Settings* s, const FloatKey& k) {
  return s ? s->get_float(std::string(k.name), k.def) : k.def;
}
std::string get(const engine::Settings* s, const TextKey& k) {
  return s ? s->get_text(std::string(k.name), std::string(k.def)) : std::string(k.def);
}
int get(const engine::Settings* s, const SlotIntKey& k, int slot) {
  return s ? s->get_int(k.name(slot), k.def) : k.def;
}
float get(const engine::Settings* s, const SlotFloatKey& k, int slot) {
  return s ? s->get_float(k.name(slot), k.def) : k.def;
}
std::string get(const engine::Settings* s, const SlotTextKey& k, int slot) {
  return s ? s->get_text(k.name(slot), std::string(k.def)) : std::string(k.def);
}

void set(engine::Settings* s, const IntKey& k, int v) {
  if (s) s->set_int(std::string(k.name), v);
}
void set(engine::Settings* s, const FloatKey& k, float v) {
  if (s) s->set_float(std::string(k.name), v);
}
void set(engine::Settings* s, const TextKey& k, const std::string& v) {
  if (s) s->set_text(std::string(k.name), v);
}
// Slot comes before value, and both are int here, so swapped arguments would still compile.
void set(engine::Settings* s, const SlotIntKey& k, int slot, int v) {
  if (s) s->set_int(k.name(slot), v);
}
void set(engine::Settings* s, const SlotFloatKey& k, int slot, float v) {
  if (s) s->set_float(k.name(slot), v);
}
void set(engine::Settings* s, const SlotTextKey& k, int slot, const std::string& v) {
  if (s) s->set_text(k.name(slot), v);
}

// Tells an absent key from one stored with its default: get gives 2 for QualityLevel in both
// cases.
bool has(const engine::Settings* s, const IntKey& k) {
  return s && s->has(std::string(k.name));
}
bool has(const engine::Settings* s, const FloatKey& k) {
  return s && s->has(std::string(k.name));
}

// The result can go straight into get, set and has, but must be tested before its own methods are
// called.
engine::Settings* stored_settings(engine::World& world) {
  return world.system<engine::Settings>();
}

}  // namespace game
