#pragma once
// An axis-aligned box in world space.
#include "engine/core/Math.h"

namespace engine {

struct Aabb {
  Vec3 min{0, 0, 0};  // metres
  Vec3 max{0, 0, 0};  // metres
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  bool contains(Vec3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
           p.z <= max.z;
  }
};

}  // namespace engine
