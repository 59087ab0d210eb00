/*
 * Keeps a camera at a wanted distance from its parent and draws it closer when something blocks
 * the line. Each frame picks the wanted distance, tests the line from the pivot, sets the offset
 * to approach and moves part of the way there.
 */
#include "game/player/CameraCollision.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

void CameraCollision::on_create() {
  engine::Vec3 local = object().local_position();
  distance = glm::length(local);
  // A camera placed on the pivot gives no direction, so the default one stays and a division by
  // zero is avoided.
  if (distance > 1e-6f) dollyDir = local / distance;
}

void CameraCollision::on_frame() {
  engine::SceneObject* pivot = object().parent();
  if (!pivot) return;
  maxDistance = CarCam ? CarDisCam : PlayerDisCam;
  engine::Vec3 from = pivot->position();
  // The test goes to the wanted place, not the camera's present one; a camera already drawn in
  // would otherwise miss the wall behind it.
  engine::Vec3 to = pivot->transform_point(dollyDir * maxDistance);
  auto* physics = world().system<engine::PhysicsWorld>();
  std::optional<engine::RaycastHit> found;
  if (physics)
    for (const engine::RaycastHit& h :
         physics->raycast_all(from, to - from, engine::distance(from, to)))
      if (h.object && !h.object->is_child_of(object().root())) {  // not the rig itself
        found = h;
        break;
      }
  if (!found) {
    smooth = 1;
    distance = maxDistance;
  } else if (!found->object->compare_tag("Path")) {
    hit = *found;
    smooth = 10;
    // Stopping at nine tenths keeps the camera in front of the surface: with minDistance 1 and
    // maxDistance 5.5, a hit at 4 metres gives 3.6, and one at 1 metre gives 1.
    float d = 0.9f * hit.distance;
    distance = d < minDistance ? minDistance : std::min(d, maxDistance);
  }
  // At 0.02 seconds a frame, smooth 10 covers a fifth of the remaining way and smooth 1 a
  // fiftieth, so the camera draws in quickly and eases out slowly.
  object().set_local_position(
      engine::lerp(object().local_position(), dollyDir * distance, smooth * dt()));
}

void CameraCollision::list_fields(engine::FieldList& f) {
  f.add("minDistance", minDistance);
  f.add("CarDisCam", CarDisCam);
  f.add("PlayerDisCam", PlayerDisCam);
  f.add("smooth", smooth);
  f.add("CarCam", CarCam);
}

}  // namespace game
