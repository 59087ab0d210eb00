#pragma once
// Every stored setting the main menu and its settings panels read or write,
// with the values each may hold: the keys of the game's one table
// (game/gamestate/SettingsKeys.h), with the same names and defaults, which the
// compiler checks. A key is read through `read`: a stored value of the wrong
// kind or out of range is reported (naming the key and the value) and the
// default is used instead, leaving the store as it is.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {
class Settings;
}

namespace game::menu_keys {

struct IntKey {
  const char* name;
  int def;  // used when the key is absent or holds something it may not
  int min, max;
};
struct FloatKey {
  const char* name;
  float def;
  float min, max;
};
struct TextKey {
  const char* name;
  const char* def;
  std::initializer_list<const char*> allowed;  // every value it may hold
};
// A key with a number after it: slot n is `prefix` + n.
struct SlotTextKey {
  const char* prefix;
};

inline constexpr int kAnyInt = 2147483647;

// Progress the menu starts a game run from.
inline constexpr IntKey NewGameAgain{"NewGameAgain", 0, 0, 1};  // a new game was asked for
inline constexpr IntKey LoadIndex{"LoadIndex", 0, 0, kAnyInt};  // slot of the next run, 0: none
inline constexpr IntKey SaveContineu{"SaveContineu", 0, 0,
                                     kAnyInt};              // story position of the continue record
inline constexpr SlotTextKey SaveProfName{"SaveProfName"};  // label of slot n ("" = empty slot)

// Graphics.
inline constexpr IntKey MaxAI{"MaxAI", 0, 0, 100};           // crowd size; 0 keeps the scene's
inline constexpr IntKey RenderDis{"RenderDis", 0, 0, 5000};  // view distance in metres
// 1 on, anything else off (a stored 2 is off, not a fault).
inline constexpr IntKey SetVSyncCount{"SetVSyncCount", 0, -kAnyInt, kAnyInt};
inline constexpr IntKey CustomQuality{"CustomQuality", 0, 0, 1};  // the custom level is in use
// The renderer's quality level last chosen, 0-4, put back at every start (the renderer
// itself forgets it when the game ends).
inline constexpr IntKey QualityLevel{"QualityLevel", 2, 0, 4};
inline constexpr FloatKey MaxDisLOD{"MaxDisLOD", 1.3f, 0.25f, 4};         // detail distance factor
inline constexpr IntKey SetAntiAnalaysing{"SetAntiAnalaysing", 0, 0, 1};  // anti-aliasing off / on
inline constexpr IntKey SetTextureQuality{"SetTextureQuality", 0, 0, 3};  // mipmap levels skipped
inline constexpr IntKey FristSetRes{"FristSetRes", 0, 0, 1};  // the resolution was chosen once
inline constexpr IntKey SeveRes{"SeveRes", 1, 0, 63};         // index into the resolution list

// Language, sound and the invitation.
inline constexpr IntKey langMenuShow{"langMenuShow", 0, 0, 1};        // the language was chosen
inline constexpr TextKey language{"language", "", {"", "EN", "FA"}};  // "EN"; else Persian
inline constexpr IntKey MusicOff{"MusicOff", 0, 0, 1};                // music switched off
inline constexpr FloatKey MasterVolume{"MasterVolume", 1, 0, 1};      // the volume slider, 0-1
// Hour (0-23) the invitation last showed; -1: never.
inline constexpr IntKey TimeshowInv{"TimeshowInv", -1, -1, 23};

int read(const engine::Settings& s, const IntKey& key);
float read(const engine::Settings& s, const FloatKey& key);
std::string read(const engine::Settings& s, const TextKey& key);
std::string read(const engine::Settings& s, const SlotTextKey& key, int slot);

// Writes refuse a value the key may not hold (logged) and store nothing.
void write(engine::Settings& s, const IntKey& key, int value);
void write(engine::Settings& s, const FloatKey& key, float value);
void write(engine::Settings& s, const TextKey& key, std::string_view value);

// The interface is English: "language" holds "EN".
bool english(const engine::Settings& s);

}  // namespace game::menu_keys
