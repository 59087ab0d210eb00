#pragma once
// Where the world ends: the rectangles of solid ground a player may be on (the
// city's inside its boundary wall, and each interior's room, far east of it) and the floor below
// which nothing that stands on the ground belongs. Derived from the city plan, so that whatever
// keeps things inside the world and whatever watches it agree.
#include <string>
#include <vector>

#include "content/city/CityLayout.h"

namespace content {

// A rectangle of ground, in metres.
struct WorldArea {
  std::string name;
  float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
  float ground_y = 0;  // metres: street or room floor level
  bool contains(Vec3 p) const { return p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1; }
};

struct WorldLimits {
  std::vector<WorldArea> areas;  // the city first, then the interiors
  Canal canal;                   // the city's one patch of lower ground
  float sink_tolerance = 2;      // metres below the ground still counted as standing on it

  // The area over which `p` lies, or nullptr: outside the world's bounds.
  const WorldArea* area_at(Vec3 p) const;
  // Height of the ground under `p` (the canal's bed over the canal); the lowest
  // ground anywhere when `p` is outside every area.
  float ground_y(Vec3 p) const;
  // Lower than the ground under it by more than the tolerance.
  bool below_floor(Vec3 p) const { return p.y < ground_y(p) - sink_tolerance; }
  // The lowest ground of the world: below this, nothing is anywhere.
  float floor_y() const;
};

WorldLimits world_limits(const CityLayout& city);

// An interior's room: where it stands and how big it is.
struct InteriorPlan {
  Vec3 origin{0};  // metres: the middle of the floor, at floor level
  Vec3 size{0};    // metres: width (x), height (y), depth (z)
};
// The interiors the city's doors lead to.
inline constexpr const char* kInteriors[] = {"Int_Garage", "L03_Warehouse"};
InteriorPlan interior_plan(const std::string& name);

}  // namespace content
