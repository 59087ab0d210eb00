#pragma once
// The walk-point graph as plain data: both sidewalks of every street, a zebra
// crossing over every arm of every junction, idle spots, work places, taxi
// stops and the mission actors' own routes.
#include <string>
#include <vector>

#include "content/city/CityLayout.h"

namespace content {

// Kinds of walk point, numbered as the pedestrians read them.
enum class WalkKind { Walking = 0, Idle = 1, Taxi = 2, Laboi = 3, Jaro = 4 };

struct WalkNode {
  std::string name;
  Vec3 position{0};
  WalkKind kind = WalkKind::Walking;
  std::vector<int> next;  // neighbours; walking links go both ways
  bool mini = false;      // never a spawn point (the zebra crossings)
  bool actors = false;    // part of a mission actor's route
};

struct WalkGraph {
  std::vector<WalkNode> nodes;
  std::vector<int> taxi_stops;
  std::vector<int> idle_points;
  std::vector<int> work_places;
  std::vector<std::vector<int>> actor_routes;

  // Walking points on sidewalks (not crossings): the spawn candidates for pedestrians.
  std::vector<int> sidewalk_points() const;
};

WalkGraph build_walk_graph(const CityLayout& city);

}  // namespace content
