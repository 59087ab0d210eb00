#pragma once
// The plan of the city as plain data: the street grid, its junctions, the
// blocks and their buildings, the canal and the places where the city's logic
// sits (doors, repair shop, roadblocks, taxi stops...). Everything the city
// scenes and the city logic build is read from here, so one seed gives one
// city in every scene.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace content {

using engine::Color;
using engine::Vec3;

// Compass directions of the street grid: north is +z, east is +x.
enum class Dir { North = 0, East = 1, South = 2, West = 3 };
inline constexpr Dir kAllDirs[4] = {Dir::North, Dir::East, Dir::South, Dir::West};
Vec3 dir_vector(Dir d);
Dir opposite(Dir d);
Dir turn_right(Dir d);
Dir turn_left(Dir d);
// The right-hand side of someone travelling along `d`.
Vec3 right_of(Vec3 d);
// Degrees about y of a horizontal direction: 0 faces north (+z), 90 east (+x).
float heading_of(Vec3 d);

struct Junction {
  int id = 0;
  Vec3 centre{0};
  bool arm[4] = {false, false, false, false};  // a street leaves towards each Dir
  int street[4] = {-1, -1, -1, -1};            // index of that street
  bool signalised = false;                     // traffic lights on every approach
  bool dead_end = false;                       // a turning loop at the end of a road
  int arm_count() const { return int(arm[0]) + int(arm[1]) + int(arm[2]) + int(arm[3]); }
};

struct Street {
  int from = 0, to = 0;  // junction ids; the street runs from -> to along `dir`
  Dir dir = Dir::North;
  bool one_way = false;    // traffic only from -> to
  bool bridge = false;     // crosses the canal
  bool perimeter = false;  // part of the outer ring road
};

struct Building {
  Vec3 base{0};  // centre of the footprint at street level
  Vec3 size{0};  // metres: width (x), height (y), depth (z)
  Color colour;
  int block = 0;
  bool west = true;  // in the west districts (City_Part_1), else east (City_Part_2)
};

struct Block {
  int col = 0, row = 0;
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // footprint, metres
  bool plaza = false;                    // open square: no buildings
};

// An open water channel below street level.
struct Canal {
  float x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // water surface rectangle, metres
  float slip_x0 = 0, slip_x1 = 0;        // the old slipway: an opening in the north parapet
  float surface_y = -10;                 // metres; buoyancy levels are tuned to it
  float floor_y = -18;                   // metres
};

// A place where the city's logic puts something, with the way it faces.
struct Site {
  std::string name;
  Vec3 position{0};
  float heading = 0;  // degrees about y; 0 faces north (+z)
};

// A place where a weapon lies to be picked up: the pickup template it lays out.
struct PickupSite {
  Site site;
  std::string pickup;  // "Pickup_Pistol", "Pickup_SMG", "Pickup_Shotgun"
};

struct LampSite {
  Vec3 position{0};
  float heading = 0;      // degrees: the arm reaches over the road
  bool concrete = false;  // concrete tower (else metal post)
};

struct PropSite {
  Vec3 position{0};
  int kind = 0;  // 0 bollard, 1 trash bin, 2 hydrant, 3 sign
};

// A ladder: its foot on the street, its head at the roof edge above the foot
// (where one steps onto it from the roof) and its top on the roof.
struct Ladder {
  Site foot, head, top;
};

// A place where the view switches to a fixed camera while the player is inside.
struct CameraZone {
  Site zone;        // centre of the volume
  Vec3 size{0};     // metres
  Vec3 camera{0};   // where the fixed camera stands
  Vec3 look_at{0};  // what it looks at
};

struct CityLayout {
  uint64_t seed = 0;
  int streets_per_side = 5;    // street lines each way
  float pitch = 120;           // metres between street axes
  float street_width = 20;     // metres, kerb to kerb including sidewalks
  float carriageway_half = 6;  // metres from the axis to the kerb
  float lane_offset = 2.5f;    // metres from the axis to a lane's middle
  float sidewalk_offset = 8;   // metres from the axis to the walking line
  float extent = 480;          // metres: the grid spans 0..extent on x and z

  std::vector<Junction> junctions;
  std::vector<Street> streets;
  std::vector<Block> blocks;
  std::vector<Building> buildings;
  Canal canal;
  Vec3 bridge_start{0}, bridge_end{0};  // deck ends on each bank

  Vec3 player_start{0};
  std::vector<Site> level_starts;  // every level's start position (all in the west)
  std::vector<Site> taxi_stops;    // at kerbs
  std::vector<Site> idle_spots;    // benches and shelters
  std::vector<Site> work_laboi;    // road works
  std::vector<Site> work_jaro;     // street sweeping
  std::vector<Site> roadblocks;    // centre of the road to close; heading = blocked direction
  std::vector<Site> parked_cars;
  std::vector<Site> parked_bikes;
  std::vector<Site> destinations;  // map destinations
  std::vector<Site> water_exits;   // stairs out of the canal, facing land
  std::vector<Site> barriers;
  std::vector<PickupSite> weapon_spots;  // on pavements and the plaza
  std::vector<LampSite> lamps;
  std::vector<PropSite> props;
  std::vector<Site> window_lights;  // lit windows and shop fronts
  std::vector<Site> signs;          // blinking signs and scrolling boards
  Site repair_shop;                 // the garage bay
  Site police_lot;                  // the parked police car
  Site police_station;
  Site garage_door;  // city doors to the interiors
  Site warehouse_door;
  std::vector<Ladder> ladders;
  std::vector<CameraZone> camera_zones;

  const Junction* junction_at(Vec3 p, float tolerance = 1) const;
  // Half of the map on which the position lies: true for the west districts.
  bool in_west(Vec3 p) const { return p.x < extent * 0.5f; }
  // True when `p` (at street level) lies inside some building's footprint.
  bool inside_building(Vec3 p, float margin = 0) const;
  // True when `p` lies over the canal water.
  bool over_water(Vec3 p) const;
};

// The whole plan from a seed. Cheap (well under a millisecond).
CityLayout generate_city_layout(uint64_t seed);

// The seed every shipped scene uses.
inline constexpr uint64_t kCitySeed = 1402;

}  // namespace content
