#pragma once
// Makes every game behaviour known to scene files and templates by its type name.
namespace game {

void register_game_components();

}  // namespace game
