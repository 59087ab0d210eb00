/*
 * Asks once for the play scene, in single rather than additive mode.
 */
#include "game/gamestate/LoadSingleScene.h"

#include "engine/core/World.h"

namespace game {

void LoadSingleScene::on_first_frame() {
  world().load_scene("LightAndPlayerSens", engine::LoadMode::Single);
}

}  // namespace game
