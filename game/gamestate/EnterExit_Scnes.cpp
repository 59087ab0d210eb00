/*
 * Passes a door crossing on to GameState, which does the scene change and moves the player. Only
 * an object tagged "Player" counts, so a car does not set it off.
 */
#include "game/gamestate/EnterExit_Scnes.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/gamestate/GameState.h"

namespace game {

void EnterExit_Scnes::on_first_frame() {
  if (engine::SceneObject* gs = world().find_with_tag("GameState"))
    GameStateSc = gs->get_component<GameState>();
}

void EnterExit_Scnes::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other || !e.other->object().compare_tag("Player")) return;
  // GameState may not have existed on the first frame, so it is looked up once more; without it
  // the door does nothing.
  if (!GameStateSc) on_first_frame();
  if (!GameStateSc) return;
  const auto& closed = UnworkInLevelCinematics;
  // With the default list {0}, the door stays shut at story position 0.
  if (std::find(closed.begin(), closed.end(), GameStateSc->CinematicsLevelsCount) != closed.end())
    return;
  GameStateSc->EnterExitScenesControl(UnloadScens, LoadScens, PlayerPosition.get());
}

void EnterExit_Scnes::list_fields(engine::FieldList& f) {
  f.add("LoadScens", LoadScens);
  f.add("UnloadScens", UnloadScens);
  f.add("UnworkInLevelCinematics", UnworkInLevelCinematics);
  f.add("PlayerPosition", PlayerPosition);
}

}  // namespace game
