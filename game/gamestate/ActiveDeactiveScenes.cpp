/*
 * Turns a trigger contact into scene requests: is_the_player filters who touched it, then the
 * named scenes are unloaded and loaded. The driven car comes from GameState, which is looked up
 * again if the first frame did not find it.
 */
#include "game/gamestate/ActiveDeactiveScenes.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/gamestate/GameState.h"

namespace game {

void ActiveDeactiveScenes::on_first_frame() {
  if (engine::SceneObject* gs = world().find_with_tag("GameState"))
    GameStateSc = gs->get_component<GameState>();
}

bool ActiveDeactiveScenes::is_the_player(const engine::SceneObject& who) {
  if (who.compare_tag("Player")) return true;
  if (!who.compare_tag("Car")) return false;
  // "Car" is also the tag of every parked car: only the one the player drives counts.
  if (!GameStateSc) on_first_frame();
  const engine::SceneObject* driven = GameStateSc ? GameStateSc->PlayerCarDriver.get() : nullptr;
  // The colliders may sit on child objects of the car, so the test is for belonging to it. With no
  // driven car, a "Car" contact is turned away.
  return driven && who.is_child_of(driven);
}

void ActiveDeactiveScenes::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other || !is_the_player(e.other->object())) return;
  engine::World& w = world();
  // will_scene_be_loaded is asked instead of whether the scene is loaded now, so requests still
  // under way count too.
  if (!UnLoadSceneName.empty() && w.will_scene_be_loaded(UnLoadSceneName))
    w.unload_scene_async(UnLoadSceneName);
  if (!LoadSceneName.empty() && !w.will_scene_be_loaded(LoadSceneName))
    w.load_scene(LoadSceneName, engine::LoadMode::Additive);
}

void ActiveDeactiveScenes::list_fields(engine::FieldList& f) {
  f.add("LoadSceneName", LoadSceneName);
  f.add("UnLoadSceneName", UnLoadSceneName);
}

}  // namespace game
