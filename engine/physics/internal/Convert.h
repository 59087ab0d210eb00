#pragma once
// Conversions between the game's math types and Bullet's (private to the physics library).
#include <LinearMath/btTransform.h>

#include "engine/core/Math.h"

namespace engine::physics_internal {

inline btVector3 bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vec3 to_vec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline Quat to_quat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform bt_pose(Vec3 p, Quat q) {
  return btTransform(bt(q), bt(p));
}

}  // namespace engine::physics_internal
