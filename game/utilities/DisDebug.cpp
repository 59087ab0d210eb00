/*
 * Measures the distance from its object to the main camera every frame, keeps it in Dis and logs
 * it.
 */
#include "game/utilities/DisDebug.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {

void DisDebug::on_first_frame() {
  Player_ = world().main_camera_object();
}

void DisDebug::on_frame() {
  engine::SceneObject* cam = Player_.get();
  // The camera is looked up only once, so without it Dis keeps its last value.
  if (!cam) return;
  Dis = engine::distance(object().position(), cam->position());
  engine::log::info(object().name() + " is " + std::to_string(Dis) + " m from the camera");
}

void DisDebug::list_fields(engine::FieldList& f) {
  f.add("Dis", Dis);
  f.add("Player_", Player_);
}

}  // namespace game
