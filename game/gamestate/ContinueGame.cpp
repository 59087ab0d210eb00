#include "game/gamestate/ContinueGame.h"

#include "engine/core/World.h"
#include "engine/platform/Settings.h"

namespace game {

void continue_game(engine::World& world) {
  if (auto* settings = world.system<engine::Settings>()) settings->set_int("LoadIndex", 0);
  world.load_scene("LightAndPlayerSens", engine::LoadMode::Single);
}

}  // namespace game
