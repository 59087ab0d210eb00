#pragma once
// Every key the game keeps in the stored settings, each named once here with
// its type and its default. Code reads and writes the store through these
// constants only, so a key cannot be misspelt or read as the wrong type, and a
// key's default is the same wherever it is read.
//
// Slot keys are a prefix followed by the slot number in decimal digits
// ("SaveProfLevel" and slot 2 give "SaveProfLevel2"). The game never deletes
// a key.
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace game {

enum class KeyType { Int, Float, Text };

template <class T>
struct SettingKey {
  std::string_view name;
  T def;  // what an absent key reads as
};
using IntKey = SettingKey<int>;
using FloatKey = SettingKey<float>;
using TextKey = SettingKey<std::string_view>;

// A key per save slot: the prefix followed by the slot number.
template <class T>
struct SlotKey {
  std::string_view prefix;
  T def;
  std::string name(int slot) const { return std::string(prefix) + std::to_string(slot); }
};
using SlotIntKey = SlotKey<int>;
using SlotFloatKey = SlotKey<float>;
using SlotTextKey = SlotKey<std::string_view>;

// X(name, type, default, per slot, meaning)
#define GAME_SETTINGS_KEYS(INT, FLOAT, TEXT, SLOT_INT, SLOT_FLOAT, SLOT_TEXT)                    \
  INT(NewGameAgain, 0, "a new game was asked for by the main menu")                              \
  INT(LoadIndex, 0, "the save slot the next game run loads (0: none)")                           \
  INT(LastSave, 0, "the most recent save: a slot number, or 0 for the continue record")          \
  INT(SaveContineu, 0, "story position of the continue record")                                  \
  FLOAT(SaveMony, 0.0f, "money of the continue record")                                          \
  SLOT_TEXT(SaveProfName, "", "label of a slot: local date and time of its save (\"\": empty)")  \
  SLOT_INT(SaveProfLevel, 0, "story position saved in a slot")                                   \
  SLOT_FLOAT(SaveProfMony, 0.0f, "money saved in a slot")                                        \
  INT(MaxAI, 0, "crowd size: most traffic cars and pedestrians (0 keeps the scene's values)")    \
  INT(RenderDis, 0, "view distance in metres (100 or less keeps the camera's far clip)")         \
  INT(SetVSyncCount, 0, "vertical sync: 1 on, otherwise off")                                    \
  INT(CustomQuality, 0, "the custom quality level is in use")                                    \
  INT(QualityLevel, 2, "the renderer's quality level last chosen, 0-4, put back at every start") \
  FLOAT(MasterVolume, 1.0f, "the volume slider, 0-1")                                            \
  FLOAT(MaxDisLOD, 1.3f, "level-of-detail distance factor of the custom quality")                \
  INT(SetAntiAnalaysing, 0, "anti-aliasing of the custom quality")                               \
  INT(SetTextureQuality, 0, "texture mipmap levels skipped (0: full resolution)")                \
  INT(FristSetRes, 0, "the resolution has been chosen once")                                     \
  INT(SeveRes, 1, "index into the resolution list")                                              \
  INT(langMenuShow, 0, "the language has been chosen (the language page is skipped)")            \
  TEXT(language, "", "interface language: \"EN\" or \"FA\" (anything else shows Persian)")       \
  INT(MusicOff, 0, "music switched off (1)")                                                     \
  INT(TimeshowInv, -1, "hour (0-23) at which the invitation was last shown (-1: never)")         \
  INT(CountReport, 0, "how often the stolen-car explanation has been shown")                     \
  INT(StoryLevelNum, 0, "kept at 0 by the scene chain")                                          \
  INT(NewStoryLevel, 0, "written by the scene chain, read by nothing")

namespace keys {
#define GAME_INT_KEY(n, d, m) inline constexpr IntKey n{#n, d};
#define GAME_FLOAT_KEY(n, d, m) inline constexpr FloatKey n{#n, d};
#define GAME_TEXT_KEY(n, d, m) inline constexpr TextKey n{#n, d};
#define GAME_SLOT_INT_KEY(n, d, m) inline constexpr SlotIntKey n{#n, d};
#define GAME_SLOT_FLOAT_KEY(n, d, m) inline constexpr SlotFloatKey n{#n, d};
#define GAME_SLOT_TEXT_KEY(n, d, m) inline constexpr SlotTextKey n{#n, d};
GAME_SETTINGS_KEYS(GAME_INT_KEY, GAME_FLOAT_KEY, GAME_TEXT_KEY, GAME_SLOT_INT_KEY,
                   GAME_SLOT_FLOAT_KEY, GAME_SLOT_TEXT_KEY)
#undef GAME_INT_KEY
#undef GAME_FLOAT_KEY
#undef GAME_TEXT_KEY
#undef GAME_SLOT_INT_KEY
#undef GAME_SLOT_FLOAT_KEY
#undef GAME_SLOT_TEXT_KEY
}  // namespace keys

// One row of the table, for tools and checks.
struct KeyInfo {
  std::string_view name;  // the key, or a slot key's prefix
  KeyType type;
  bool per_slot;
  std::string_view default_text;  // the default as written in the table
  std::string_view meaning;
};
std::span<const KeyInfo> all_setting_keys();
// The row a stored key belongs to ("SaveProfMony3" finds the slot row); null when the game has
// no such key.
const KeyInfo* find_setting_key(std::string_view stored_name);

// Reads give the key's default when the key is absent or there is no store.
int get(const engine::Settings* s, const IntKey& k);
float get(const engine::Settings* s, const FloatKey& k);
std::string get(const engine::Settings* s, const TextKey& k);
int get(const engine::Settings* s, const SlotIntKey& k, int slot);
float get(const engine::Settings* s, const SlotFloatKey& k, int slot);
std::string get(const engine::Settings* s, const SlotTextKey& k, int slot);
// Writes do nothing without a store.
void set(engine::Settings* s, const IntKey& k, int v);
void set(engine::Settings* s, const FloatKey& k, float v);
void set(engine::Settings* s, const TextKey& k, const std::string& v);
void set(engine::Settings* s, const SlotIntKey& k, int slot, int v);
void set(engine::Settings* s, const SlotFloatKey& k, int slot, float v);
void set(engine::Settings* s, const SlotTextKey& k, int slot, const std::string& v);
bool has(const engine::Settings* s, const IntKey& k);
bool has(const engine::Settings* s, const FloatKey& k);

// The world's stored settings, or null.
engine::Settings* stored_settings(engine::World& world);

}  // namespace game
