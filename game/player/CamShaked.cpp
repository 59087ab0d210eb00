/*
 * Shakes a camera object around its rest position while shakeOnce is set and time is left, then
 * puts it back and disables itself.
 */
#include "game/player/CamShaked.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"

namespace game {

void CamShaked::on_create() {
  shakeTimer = shakeLength;
}

void CamShaked::on_enable() {
  // The place held at this moment becomes the centre of the shake, so the camera should be at rest
  // when this is enabled.
  if (cameraTransform) originalPos = cameraTransform->local_position();
}

void CamShaked::after_frame() {
  if (!shakeOnce || !cameraTransform) return;
  if (shakeTimer > 0) {
    // Offsets start from the rest position, not the current one, so they cannot add up to a drift.
    engine::Vec3 target = originalPos + random().in_unit_sphere() * shakeAmount;
    cameraTransform->set_local_position(
        engine::lerp(cameraTransform->local_position(), target, shakeSpeed));
    shakeTimer -= dt();
  } else {
    cameraTransform->set_local_position(originalPos);
    shakeOnce = false;
    set_enabled(false);
  }
}

void CamShaked::list_fields(engine::FieldList& f) {
  f.add("cameraTransform", cameraTransform);
  f.add("shakeLength", shakeLength);
  f.add("shakeAmount", shakeAmount);
  f.add("shakeSpeed", shakeSpeed);
  f.add("shakeOnce", shakeOnce);
}

}  // namespace game
