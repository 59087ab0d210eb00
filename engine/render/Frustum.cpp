/*
 * Turns a clip-space matrix into six inward-facing planes, then tests boxes and points by their
 * signed distance to each.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum Frustum::from_matrix(const Mat4& m) {
  // Rows of the matrix (glm stores columns).
  auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // Clip space keeps -w <= x <= w, so r3 + r0 gives the left plane and r3 - r0 the right.
  Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum f;
  for (int i = 0; i < 6; ++i) {
    Vec3 n(raw[i]);
    float len = glm::length(n);
    if (len <= 0) len = 1;
    f.planes[i].normal = n / len;
    f.planes[i].d = raw[i].w / len;
  }
  return f;
}

bool Frustum::intersects(const Bounds& b) const {
  for (const Plane& p : planes) {
    // The box corner furthest along the plane's normal.
    Vec3 v(p.normal.x >= 0 ? b.max.x : b.min.x, p.normal.y >= 0 ? b.max.y : b.min.y,
           p.normal.z >= 0 ? b.max.z : b.min.z);
    // If even this corner is behind the plane, the whole box is.
    if (p.distance(v) < 0) return false;
  }
  return true;
}

bool Frustum::contains(Vec3 pt) const {
  for (const Plane& p : planes)
    if (p.distance(pt) < 0) return false;
  return true;
}

}  // namespace engine
