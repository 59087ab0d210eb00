/*
 * Derives the world's rectangles of ground from the city bounds and the interior plans, then
 * answers which one lies under a point and how high its ground is. Outside them all, the height
 * falls back to the lowest ground.
 */
#include "content/city/WorldLimits.h"

#include <algorithm>

#include "game/utilities/WorldBounds.h"

namespace content {

const WorldArea* WorldLimits::area_at(Vec3 p) const {
  for (const WorldArea& a : areas)
    if (a.contains(p)) return &a;
  return nullptr;
}

float WorldLimits::ground_y(Vec3 p) const {
  const WorldArea* a = area_at(p);
  if (!a) return floor_y();
  // The canal lowers only the first area, so the city must stay at the front of the list.
  if (a == &areas.front() && p.x > canal.x0 && p.x < canal.x1 && p.z > canal.z0 && p.z < canal.z1)
    return canal.floor_y;
  return a->ground_y;
}

float WorldLimits::floor_y() const {
  float lowest = canal.floor_y;
  for (const WorldArea& a : areas) lowest = std::min(lowest, a.ground_y);
  return lowest;
}

WorldLimits world_limits(const CityLayout& city) {
  WorldLimits w;
  // The city's ground ends at its boundary wall.
  WorldArea ground{"city"};
  ground.x0 = game::world_bounds::kCity.min_x;
  ground.x1 = game::world_bounds::kCity.max_x;
  ground.z0 = game::world_bounds::kCity.min_z;
  ground.z1 = game::world_bounds::kCity.max_z;
  w.areas.push_back(ground);
  for (const char* name : kInteriors) {
    InteriorPlan plan = interior_plan(name);
    WorldArea room{name};
    // The origin is the middle of the floor: for Int_Garage x runs from 5000 - 12 to 5000 + 12.
    room.x0 = plan.origin.x - plan.size.x * 0.5f;
    room.x1 = plan.origin.x + plan.size.x * 0.5f;
    room.z0 = plan.origin.z - plan.size.z * 0.5f;
    room.z1 = plan.origin.z + plan.size.z * 0.5f;
    room.ground_y = plan.origin.y;
    w.areas.push_back(room);
  }
  w.canal = city.canal;
  return w;
}

// Names other than Int_Garage get the second room.
InteriorPlan interior_plan(const std::string& name) {
  // Far east of the city, so an interior never overlaps it.
  if (name == "Int_Garage") return {{5000, 0, 0}, {24, 6, 18}};
  return {{5000, 0, 200}, {40, 10, 30}};
}

}  // namespace content
