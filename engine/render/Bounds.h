#pragma once
// An axis-aligned box in world or local space, used for culling and visibility.
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};

  static Bounds from_center_size(Vec3 center, Vec3 size) {
    return {center - size * 0.5f, center + size * 0.5f};
  }
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  void encapsulate(Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void encapsulate(const Bounds& b) {
    min = glm::min(min, b.min);
    max = glm::max(max, b.max);
  }
  bool contains(Vec3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
           p.z <= max.z;
  }
  bool intersects(const Bounds& b) const {
    return min.x <= b.max.x && max.x >= b.min.x && min.y <= b.max.y && max.y >= b.min.y &&
           min.z <= b.max.z && max.z >= b.min.z;
  }
  // Squared distance from `p` to the nearest point of the box (0 inside).
  float sqr_distance(Vec3 p) const {
    Vec3 d = glm::max(glm::max(min - p, p - max), Vec3(0));
    return glm::dot(d, d);
  }
  // The box around this box carried through `m` (an affine transform).
  Bounds transformed(const Mat4& m) const {
    Vec3 c = Vec3(m * Vec4(center(), 1));
    Vec3 e = extents();
    Vec3 r(std::abs(m[0][0]) * e.x + std::abs(m[1][0]) * e.y + std::abs(m[2][0]) * e.z,
           std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[2][1]) * e.z,
           std::abs(m[0][2]) * e.x + std::abs(m[1][2]) * e.y + std::abs(m[2][2]) * e.z);
    return {c - r, c + r};
  }
};

}  // namespace engine
