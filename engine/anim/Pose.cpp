#include "engine/anim/Pose.h"

namespace engine {

void Pose::blend_toward(const Pose& other, float t) {
  if (t <= 0) return;
  if (t >= 1) {
    *this = other;
    return;
  }
  for (int i = 0; i < kHumanBoneCount; ++i) rotation[i] = nlerp(rotation[i], other.rotation[i], t);
  hips_offset = hips_offset + (other.hips_offset - hips_offset) * t;
}

void PoseAccumulator::add(const Pose& pose, float weight) {
  if (weight <= 0) return;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    Quat q = pose.rotation[i];
    Vec4 v(q.x, q.y, q.z, q.w);
    // Keep every sample in the same hemisphere as the running sum so the mean is the short way.
    if (total_ > 0 && glm::dot(v, sum_[i]) < 0) v = -v;
    sum_[i] += v * weight;
  }
  hips_ += pose.hips_offset * weight;
  total_ += weight;
}

Pose PoseAccumulator::result() const {
  Pose p;
  if (total_ <= 0) return p;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    const Vec4& v = sum_[i];
    p.rotation[i] = normalized(Quat(v.w, v.x, v.y, v.z));
  }
  p.hips_offset = hips_ / total_;
  return p;
}

}  // namespace engine
