/*
 * Shifts its object by 0.02 of motion per frame, so the default covers a metre in 50 frames.
 */
#include "game/utilities/Move.h"

#include "engine/core/Fields.h"

namespace game {

void Move::on_frame() {
  object().translate(motion * 0.02f, engine::Space::World);
}

void Move::list_fields(engine::FieldList& f) {
  f.add("motion", motion);
  f.add("mpps", mpps);
}

}  // namespace game
