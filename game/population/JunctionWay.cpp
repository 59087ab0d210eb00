/*
 * Traces a car's line through chained turn points and tells whether two such lines conflict.
 * way_across builds the line by following each turn point's first next point until one that is no
 * turn point ends it; ways_meet then compares the segments of two ways pair by pair, ignoring
 * height.
 */
#include "game/population/JunctionWay.h"

#include <algorithm>

#include "game/population/Path.h"

namespace game {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kLongestTurn = 8;  // turn points one junction chains at most

Vec2 flat_xz(Vec3 p) {
  return {p.x, p.z};
}

float point_to_segment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A zero-length segment counts as the point a. Clamping keeps the nearest point on the segment:
  // (5,4) against (0,0)-(2,0) gives 2.5, held to 1, so the distance is 5.
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

float cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

bool segments_cross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
  const float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
  // Touching or collinear segments can fail this sign test; segment_distance still gets 0 for them
  // from their end points.
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

float segment_distance(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  if (segments_cross(a, b, c, d)) return 0;
  return std::min({point_to_segment(a, c, d), point_to_segment(b, c, d), point_to_segment(c, a, b),
                   point_to_segment(d, a, b)});
}

}  // namespace

bool is_turn_point(const SceneObject* point) {
  const Path* p = point ? point->get_component<Path>() : nullptr;
  return p && p->MiniPath && !p->BigPath && !p->EmrgyPoint;
}

JunctionWay way_across(Vec3 from, SceneObject* next) {
  JunctionWay way;
  if (!is_turn_point(next)) return way;
  way.points.push_back(from);
  SceneObject* at = next;
  // The limit ends a chain that loops: eight turn points and then an exit pass, a ninth turn point
  // makes the way invalid.
  for (int i = 0; at && i <= kLongestTurn; ++i) {
    way.points.push_back(at->position());
    if (!is_turn_point(at)) {
      way.exit = at;
      return way;
    }
    at = at->get_component<Path>()->first_next();
  }
  return {};
}

bool ways_meet(const JunctionWay& a, const JunctionWay& b, float clearance) {
  for (size_t i = 0; i + 1 < a.points.size(); ++i)
    for (size_t k = 0; k + 1 < b.points.size(); ++k)
      if (segment_distance(flat_xz(a.points[i]), flat_xz(a.points[i + 1]), flat_xz(b.points[k]),
                           flat_xz(b.points[k + 1])) < clearance)
        return true;
  return false;
}

}  // namespace game
