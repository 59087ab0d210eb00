/*
 * Mixes one pose into another bone by bone; a weight outside 0..1 counts as the nearer end.
 */
#include "engine/anim/Pose.h"

namespace engine {

void Pose::blend_toward(const Pose& other, float t) {
  if (t <= 0) return;
  if (t >= 1) {
    *this = other;
    return;
  }
  for (int i = 0; i < kHumanBoneCount; ++i)
    rotation[i] = pose_nlerp(rotation[i], other.rotation[i], t);
  hips_offset = hips_offset + (other.hips_offset - hips_offset) * t;
}

}  // namespace engine
