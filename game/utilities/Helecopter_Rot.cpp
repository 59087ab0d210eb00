/*
 * Turns its object each frame by RotAngls times the frame time, with entries missing from a short
 * list counting as zero.
 */
#include "game/utilities/Helecopter_Rot.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace game {

void Helecopter_Rot::on_frame() {
  auto at = [&](size_t i) { return i < RotAngls.size() ? RotAngls[i] : 0.0f; };
  object().rotate(engine::Vec3(at(0), at(1), at(2)) * dt());
}

void Helecopter_Rot::list_fields(engine::FieldList& f) {
  f.add("RotAngls", RotAngls);
}

}  // namespace game
