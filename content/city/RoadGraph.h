#pragma once
// The road-point graph as plain data: directed lane chains along every street,
// turn chains through every junction, the big-vehicle loop on the ring road and
// the emergency shortcuts. The city logic turns it into point objects.
#include <string>
#include <vector>

#include "content/city/CityLayout.h"

namespace content {

// Trigger boxes of road points, metres across the lane (x), up (y) and along it (z).
inline constexpr Vec3 kLaneTrigger{6, 3, 3};  // lane-wide, catches a car body
// Turn points inside junctions are small; each steers only the cars heading for it.
inline constexpr Vec3 kTurnTrigger{1.5f, 3, 1.5f};

struct RoadNode {
  std::string name;
  Vec3 position{0};
  Vec3 direction{0, 0, 1};  // travel direction through the point
  std::vector<int> next;    // directed edges
  float speed = 0;          // m/s cruise speed given to a car passing here; 0 keeps its own
  bool mini = false;        // inside a junction or a curve: never a spawn point
  bool big = false;         // big-vehicle loop
  bool emergency = false;   // emergency network: never a spawn point
  bool all_cars = false;    // big vehicles may take their next point here too
  int street = -1;          // street of a lane point, -1 elsewhere
  int junction = -1;        // junction of a turn point, -1 elsewhere
};

// One traffic-light head: a stop line across one approach of a signalised junction.
struct TrafficHead {
  int junction = 0;
  Dir arm = Dir::North;     // the approach's street leaves the junction this way
  Vec3 stop_line{0};        // centre of the trigger across the approach lane
  Vec3 pole{0};             // where the lamp head stands at the kerb
  Vec3 direction{0, 0, 1};  // travel direction of the held cars
  int last_point = -1;      // the approach lane's last point
};

// A trigger that offers emergency vehicles a shortcut.
struct EmergencyHelper {
  Vec3 position{0};
  Vec3 size{6, 3, 4};  // metres
  std::vector<int> help_paths;
};

struct RoadGraph {
  std::vector<RoadNode> nodes;
  std::vector<TrafficHead> heads;
  std::vector<int> big_loop;  // in driving order
  std::vector<std::vector<int>> emergency_chains;
  std::vector<EmergencyHelper> helpers;

  // Ordinary lane points: the spawn candidates for traffic.
  std::vector<int> ordinary_points() const;
  int nearest(Vec3 p, bool (*accept)(const RoadNode&)) const;
};

RoadGraph build_road_graph(const CityLayout& city);

}  // namespace content
