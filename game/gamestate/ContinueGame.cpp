/*
 * Stores slot 0 before requesting the play scene, because the new run reads LoadIndex as it
 * starts.
 */
#include "game/gamestate/ContinueGame.h"

#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "game/gamestate/SettingsKeys.h"

namespace game {

void continue_game(engine::World& world) {
  set(world.system<engine::Settings>(), keys::LoadIndex, 0);
  world.load_scene("LightAndPlayerSens", engine::LoadMode::Single);
}

}  // namespace game
