/*
 * Destroys the listed objects on its first frame, skipping empty references, and does no work on
 * later frames.
 */
#include "game/utilities/EndDestroyeds.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace game {

void EndDestroyeds::on_first_frame() {
  for (auto& o : DestroyObjs)
    if (engine::SceneObject* obj = o.get()) world().destroy(obj);
}

void EndDestroyeds::list_fields(engine::FieldList& f) {
  f.add("DestroyObjs", DestroyObjs);
}

}  // namespace game
