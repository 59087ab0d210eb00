/*
 * Adds up frame time and destroys the object once the limit is reached; destroy_after attaches the
 * timer.
 */
#include "game/utilities/TimeDestroyObj.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace game {

void TimeDestroyObj::after_frame() {
  Timer += dt();
  if (Timer >= TimeDestroy && !object().destroying()) world().destroy(&object());
}

void TimeDestroyObj::list_fields(engine::FieldList& f) {
  f.add("TimeDestroy", TimeDestroy);
  f.add("Timer", Timer);
}

TimeDestroyObj* destroy_after(engine::SceneObject& o, float seconds) {
  // An existing timer keeps its own limit: if it is set to 20, asking for 5 changes nothing.
  if (auto* existing = o.get_component<TimeDestroyObj>()) return existing;
  auto* t = o.add_component<TimeDestroyObj>();
  t->TimeDestroy = seconds;
  return t;
}

}  // namespace game
