/*
 * Builds, blends and reads back rotations on top of glm, with scalar helpers for angles and
 * ranges. Angles go in and out in degrees and become radians just around the trigonometric calls.
 * Degenerate input, such as a zero axis or a zero quaternion, gives the identity rotation instead
 * of NaN.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

Quat quat_xyzw(float x, float y, float z, float w) {
  return normalized(Quat(w, x, y, z));
}

Quat normalized(Quat q) {
  float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // The isfinite test catches overflow: a component of 1e20 squares to 1e40, past the float range.
  if (!(len2 > 1e-20f) || !std::isfinite(len2)) return Quat(1, 0, 0, 0);
  float inv = 1.0f / std::sqrt(len2);
  return Quat(q.w * inv, q.x * inv, q.y * inv, q.z * inv);
}

Quat angle_axis(float deg, Vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(deg * kDegToRad, axis / len);
}

Quat quat_from_euler(Vec3 deg) {
  Quat qx = angle_axis(deg.x, {1, 0, 0});
  Quat qy = angle_axis(deg.y, {0, 1, 0});
  Quat qz = angle_axis(deg.z, {0, 0, 1});
  // The rightmost factor acts first, and euler_from_quat() depends on this order.
  return normalized(qy * qx * qz);
}

float wrap_degrees(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder such as -1e-6 plus 360 rounds to exactly 360, which must become 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 euler_from_quat(Quat q) {
  q = normalized(q);
  // Rotation matrix of q = Ry * Rx * Rz; m[col][row] in glm.
  glm::mat3 m = glm::mat3_cast(q);
  // Row 1, column 2 holds -sin(x).
  float sx = -m[2][1];
  // Rounding can push the sine slightly past 1, where asin returns NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x, y, z;
  // Near 90 degrees cos(x) nears 0 and both atan2 calls would work on almost nothing. The limit is
  // met at about 89.2 degrees, beyond which x reads back as 90 or 270.
  if (std::abs(sx) < 0.9999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    x = sx > 0 ? 1.5707963f : -1.5707963f;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap_degrees(x * kRadToDeg), wrap_degrees(y * kRadToDeg), wrap_degrees(z * kRadToDeg)};
}

Quat look_rotation(Vec3 forward, Vec3 up) {
  float flen = glm::length(forward);
  if (flen < 1e-9f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / flen;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along up: pick any right axis.
    r = glm::cross(Vec3(0, 0, 1), f);
    // Forward may itself lie along z, and then it cannot also be parallel to x.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return normalized(glm::quat_cast(m));
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  // b and -b are the same rotation; a negative dot means that -b is the nearer one.
  if (glm::dot(a, b) < 0) b = -b;
  return normalized(glm::slerp(a, b, t));
}

Quat nlerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  if (glm::dot(a, b) < 0) b = -b;
  return normalized(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                         a.z + (b.z - a.z) * t));
}

float angle_between(Quat a, Quat b) {
  // The dot is the cosine of half the angle, so 0.7071 gives 2 * 45 = 90 degrees. The cap at 1
  // keeps rounding from making acos return NaN.
  float d = std::min(std::abs(glm::dot(normalized(a), normalized(b))), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
  return a + (b - a) * clamp01(t);
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * clamp01(t);
}
Color lerp(Color a, Color b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

float repeat(float t, float length) {
  if (length <= 0) return 0;
  // floor, unlike fmod, brings negative t into range: repeat(-30, 360) is -30 + 360 = 330.
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float delta_angle(float a, float b) {
  float d = repeat(b - a, 360.0f);
  // From 10 to 350, repeat gives 340, which becomes -20, the short way round.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float lerp_angle(float a, float b, float t) {
  return a + delta_angle(a, b) * clamp01(t);
}

float ping_pong(float t, float length) {
  if (length <= 0) return 0;
  t = repeat(t, length * 2.0f);
  // With length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back down.
  return length - std::abs(t - length);
}

float move_towards(float current, float target, float max_delta) {
  // Landing on the target when it is within one step prevents overshoot.
  if (std::abs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

float angle(Vec3 a, Vec3 b) {
  float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (d < 1e-15f) return 0;
  float c = std::clamp(glm::dot(a, b) / d, -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

float distance(Vec3 a, Vec3 b) {
  return glm::length(a - b);
}

bool approx_equal(Vec3 a, Vec3 b) {
  Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

double round_half_even(double v) {
  // nearbyint follows the current floating-point rounding mode, so half-to-even holds while that
  // mode is the default.
  return std::nearbyint(v);
}

}  // namespace engine
