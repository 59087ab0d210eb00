/*
 * Reacts to a collider entering its trigger: a matching tag destroys or hides one object, and then
 * any entrant shows the other.
 */
#include "game/utilities/ObjectTagActiveDeactive.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"

namespace game {

void ObjectTagActiveDeactive::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other) return;
  if (e.other->object().tag() == TagName) {
    // Hiding comes before showing, so if both references name one object and IsDestroey is false,
    // it ends up active.
    if (engine::SceneObject* off = ObjDeactive.get()) {
      if (IsDestroey)
        world().destroy(off);
      else
        off->set_active(false);
    }
  }
  // Anyone at all shows it, tagged or not.
  if (engine::SceneObject* on = ObjActive.get()) on->set_active(true);
}

void ObjectTagActiveDeactive::list_fields(engine::FieldList& f) {
  f.add("IsDestroey", IsDestroey);
  f.add("TagName", TagName);
  f.add("ObjDeactive", ObjDeactive);
  f.add("ObjActive", ObjActive);
}

}  // namespace game
