/*
 * Tells whether a type name is on the header's list, by exact comparison with names the macro
 * expands at compile time.
 */
#include "game/utilities/NotBuiltYet.h"

#include <array>

namespace game {

bool is_not_built_yet(std::string_view type) {
#define GAME_NOT_BUILT_NAME(name, part) std::string_view(#name),
  static constexpr std::array kNames = {GAME_NOT_BUILT_YET(GAME_NOT_BUILT_NAME)};
#undef GAME_NOT_BUILT_NAME
  for (std::string_view n : kNames)
    if (n == type) return true;
  return false;
}

}  // namespace game
