#pragma once
// "CityLogic": the part of the city that must exist on the play scene's first
// frame. Road and walk points with their triggers and markers, the first
// population's lists, taxi stops, roadblock sites, the repair-shop bay, the
// emergency helpers, the ground collision tiles and the boundary wall (no
// visuals; the canal left open) and the volumes round the world that catch
// whatever falls out of it.
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/RoadGraph.h"
#include "content/city/WalkGraph.h"
#include "engine/core/World.h"

namespace content {

struct CityLogicParts {
  engine::SceneObject* root = nullptr;
  std::vector<engine::SceneObject*> road_points;  // same order as RoadGraph::nodes
  std::vector<engine::SceneObject*> walk_points;  // same order as WalkGraph::nodes
  std::vector<engine::SceneObject*> roadblocks;
  engine::SceneObject* repair_shop = nullptr;
  engine::SceneObject* driver_holding_point = nullptr;
  engine::SceneObject* world_edge = nullptr;  // the volumes below and beyond the world
};

// The size of the crowd the settings allow at most (the custom crowd setting's top): the
// first-population lists hold at least this many points.
inline constexpr int kLargestCrowd = 16;

// Where the crowd lives round the player, in metres from the play camera. Cars and
// pedestrians are placed 80 to 100 m out and new cars just beyond; the camera sees the
// population's layers (cars, pedestrians, road and walk points, junctions) only to
// kPopulationSight, and what it does not see parks beyond its own distance. A junction out
// of view lets its cars go where they could park.
inline constexpr float kPopulationSight = 130;
inline constexpr float kCarParkDistance = 120;
inline constexpr float kPedestrianParkDistance = 110;
inline constexpr float kJunctionReleaseDistance = kCarParkDistance;

// Builds the city logic under a new root "CityLogic" in the scene being built.
CityLogicParts build_city_logic(engine::World& world, const CityLayout& city,
                                const RoadGraph& roads, const WalkGraph& walks);

// Picks up to `count` points whose distance from `centre` lies in [near, far],
// spread evenly over that set (sorted by distance, every k-th taken).
std::vector<int> pick_spread(const std::vector<Vec3>& positions, const std::vector<int>& candidates,
                             Vec3 centre, float near, float far, int count);

}  // namespace content
