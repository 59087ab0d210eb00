#pragma once
// One sampled pose of a humanoid: a rotation per bone relative to its rest
// rotation, and the hips' offset from their rest position.
#include <array>
#include <cmath>

#include "engine/anim/HumanBone.h"
#include "engine/core/Math.h"

namespace engine {

// Normalised lerp the short way round, for poses (t in 0..1, not clamped).
inline Quat pose_nlerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float s = d < 0 ? -t : t;
  float k = 1 - t;
  Quat r(k * a.w + s * b.w, k * a.x + s * b.x, k * a.y + s * b.y, k * a.z + s * b.z);
  float len2 = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
  if (!(len2 > 1e-12f)) return a;
  float inv = 1.0f / std::sqrt(len2);
  return Quat(r.w * inv, r.x * inv, r.y * inv, r.z * inv);
}

struct Pose {
  std::array<Quat, kHumanBoneCount> rotation;  // relative to each bone's rest rotation
  Vec3 hips_offset{0, 0, 0};                   // metres, in the hips' parent space

  Pose() { rotation.fill(Quat(1, 0, 0, 0)); }
  Quat& operator[](HumanBone b) { return rotation[static_cast<int>(b)]; }
  const Quat& operator[](HumanBone b) const { return rotation[static_cast<int>(b)]; }

  // Blends `other` in with weight t (0 keeps this pose, 1 gives other).
  void blend_toward(const Pose& other, float t);
};

}  // namespace engine
