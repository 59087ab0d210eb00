#pragma once
// The six planes of a camera's view volume, in world space.
#include <array>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

struct Plane {
  Vec3 normal{0, 1, 0};  // points into the kept half-space
  float d = 0;           // dot(normal, p) + d >= 0 for kept points
  float distance(Vec3 p) const { return glm::dot(normal, p) + d; }
};

class Frustum {
 public:
  Frustum() = default;
  // Planes of a GL clip-space matrix (projection * view).
  static Frustum from_matrix(const Mat4& view_projection);

  // False only when the box lies wholly outside one plane (conservative).
  bool intersects(const Bounds& b) const;
  bool contains(Vec3 p) const;
  // Order: left, right, bottom, top, near, far.
  std::array<Plane, 6> planes;
};

}  // namespace engine
