#pragma once
// One sampled pose of a humanoid: a rotation per bone relative to its rest
// rotation, and the hips' offset from their rest position.
#include <array>

#include "engine/anim/HumanBone.h"
#include "engine/core/Math.h"

namespace engine {

struct Pose {
  std::array<Quat, kHumanBoneCount> rotation;  // relative to each bone's rest rotation
  Vec3 hips_offset{0, 0, 0};                   // metres, in the hips' parent space

  Pose() { rotation.fill(Quat(1, 0, 0, 0)); }
  Quat& operator[](HumanBone b) { return rotation[static_cast<int>(b)]; }
  const Quat& operator[](HumanBone b) const { return rotation[static_cast<int>(b)]; }

  // Blends `other` in with weight t (0 keeps this pose, 1 gives other).
  void blend_toward(const Pose& other, float t);
};

// Weighted sum of poses, normalised once at the end (blend trees with many children).
class PoseAccumulator {
 public:
  void add(const Pose& pose, float weight);
  // The weighted mean; the rest pose when nothing was added.
  Pose result() const;

 private:
  std::array<Vec4, kHumanBoneCount> sum_{};
  Vec3 hips_{0, 0, 0};
  float total_ = 0;
};

}  // namespace engine
