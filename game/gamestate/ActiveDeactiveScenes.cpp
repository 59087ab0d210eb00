#include "game/gamestate/ActiveDeactiveScenes.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"

namespace game {

void ActiveDeactiveScenes::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other) return;
  const engine::SceneObject& who = e.other->object();
  if (!who.compare_tag("Player") && !who.compare_tag("Car")) return;
  world().unload_scene_async(UnLoadSceneName);
  world().load_scene(LoadSceneName, engine::LoadMode::Additive);
}

void ActiveDeactiveScenes::list_fields(engine::FieldList& f) {
  f.add("LoadSceneName", LoadSceneName);
  f.add("UnLoadSceneName", UnLoadSceneName);
}

}  // namespace game
