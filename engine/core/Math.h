#pragma once
// Math conventions of the game world: x right, y up, z forward (left-handed),
// metres, seconds and degrees. Euler angles are applied z, then x, then y and
// read back in [0, 360).
#include <cmath>
#include <cstdint>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear colour with alpha, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  Vec4 vec() const { return {r, g, b, a}; }
};

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

inline Vec3 vec_forward() {
  return {0, 0, 1};
}
inline Vec3 vec_up() {
  return {0, 1, 0};
}
inline Vec3 vec_right() {
  return {1, 0, 0};
}

// Quaternion from raw components; assignment normalises (identity when zero).
Quat quat_xyzw(float x, float y, float z, float w);
Quat normalized(Quat q);
// Rotation of `deg` degrees about `axis`.
Quat angle_axis(float deg, Vec3 axis);
// Euler degrees applied z, then x, then y.
Quat quat_from_euler(Vec3 deg);
// Euler degrees of a rotation, each in [0, 360).
Vec3 euler_from_quat(Quat q);
// Rotation whose forward (z) looks along `forward` with `up` as near as possible to up.
Quat look_rotation(Vec3 forward, Vec3 up = {0, 1, 0});
// Shortest-path spherical interpolation; t clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
// Normalised linear interpolation along the shortest path; t clamped to 0..1.
Quat nlerp(Quat a, Quat b, float t);
// Unsigned angle in degrees between two rotations.
float angle_between(Quat a, Quat b);

float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped
Vec3 lerp(Vec3 a, Vec3 b, float t);     // t clamped
Color lerp(Color a, Color b, float t);  // t clamped
// Interpolates angles in degrees the shortest way round.
float lerp_angle(float a, float b, float t);
// Signed shortest difference b - a in degrees, in (-180, 180].
float delta_angle(float a, float b);
// Bounces t between 0 and length.
float ping_pong(float t, float length);
float repeat(float t, float length);
float move_towards(float current, float target, float max_delta);
// Unsigned angle in degrees between two directions.
float angle(Vec3 a, Vec3 b);
float distance(Vec3 a, Vec3 b);
// Approximate equality: squared distance below 1e-10.
bool approx_equal(Vec3 a, Vec3 b);
// Rounds half to even (2.5 -> 2, 3.5 -> 4).
double round_half_even(double v);
// Wraps degrees into [0, 360).
float wrap_degrees(float deg);

}  // namespace engine
