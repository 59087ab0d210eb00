#pragma once
// A dolly on a camera whose parent is the pivot: it shortens the camera's
// local offset when a wall stands between the pivot and the camera's place,
// and lets it back out when the way is clear.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace game {

class CameraCollision : public engine::Behaviour {
  ENGINE_COMPONENT(CameraCollision)
 public:
  float minDistance = 6;                    // metres: the shortest offset after a hit
  float maxDistance = 1.2f;                 // metres: the offset wanted now (set every frame)
  float CarDisCam = 2;                      // metres wanted in car mode
  float PlayerDisCam = 5.5f;                // metres wanted on foot
  float smooth = 10;                        // per second, rate of approach to the wanted offset
  engine::Vec3 dollyDir{0, 0, -1};          // unit direction of the offset, parent space
  engine::Vec3 dollyDirAdjusted{0, 0, -1};  // kept for the scenes: not used
  float distance = 0;                       // metres: the offset being approached
  engine::RaycastHit hit;                   // the last hit of the line test
  bool CarCam = false;                      // car mode

  void list_fields(engine::FieldList& f) override;
  void on_create() override;
  void on_frame() override;
};

}  // namespace game
