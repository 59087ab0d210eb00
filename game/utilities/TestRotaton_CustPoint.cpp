/*
 * Rewrites the object's local rotation each frame to offset the turning of parentObj.
 */
#include "game/utilities/TestRotaton_CustPoint.h"

#include "engine/core/Fields.h"

namespace game {

void TestRotaton_CustPoint::on_frame() {
  const engine::Quat world_rot = engine::quat_from_euler(worldSpaceRotation);
  engine::SceneObject* frame = parentObj.get();
  // With the frame at yaw 90 and a wanted yaw of 20, the local yaw becomes -70.
  object().set_local_rotation(frame ? glm::inverse(frame->rotation()) * world_rot : world_rot);
}

void TestRotaton_CustPoint::list_fields(engine::FieldList& f) {
  f.add("worldSpaceRotation", worldSpaceRotation);
  f.add("parentObj", parentObj);
}

}  // namespace game
