#pragma once
// A traffic car's way across a junction: the line from where it stands
// through its turn points to the first lane point beyond the junction. Two
// ways that come closer than a car's width cross or merge, and only one of
// the two cars may be on the junction at a time.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace game {

struct JunctionWay {
  std::vector<engine::Vec3> points;     // in driving order, at least two when valid
  engine::SceneObject* exit = nullptr;  // the lane point where the way leaves the junction
  bool valid() const { return exit && points.size() >= 2; }
};

// Whether a road point is a turn point inside a junction (not a big-vehicle curve).
bool is_turn_point(const engine::SceneObject* point);

// The way from `from` through `next` (a turn point) and the turn points after it to the
// first lane point beyond; invalid when `next` is not a turn point.
JunctionWay way_across(engine::Vec3 from, engine::SceneObject* next);

// Whether two ways come closer than `clearance` metres anywhere (on the ground plane).
bool ways_meet(const JunctionWay& a, const JunctionWay& b, float clearance);

}  // namespace game
