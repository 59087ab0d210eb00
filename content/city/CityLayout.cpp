#include "content/city/CityLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace content {

Vec3 dir_vector(Dir d) {
  switch (d) {
    case Dir::North:
      return {0, 0, 1};
    case Dir::East:
      return {1, 0, 0};
    case Dir::South:
      return {0, 0, -1};
    case Dir::West:
      return {-1, 0, 0};
  }
  return {0, 0, 1};
}

Dir opposite(Dir d) {
  return static_cast<Dir>((static_cast<int>(d) + 2) % 4);
}
Dir turn_right(Dir d) {
  return static_cast<Dir>((static_cast<int>(d) + 1) % 4);
}
Dir turn_left(Dir d) {
  return static_cast<Dir>((static_cast<int>(d) + 3) % 4);
}
Vec3 right_of(Vec3 d) {
  return {d.z, 0, -d.x};
}

float heading_of(Vec3 d) {
  float deg = std::atan2(d.x, d.z) * engine::kRadToDeg;
  return deg < 0 ? deg + 360 : deg;
}

const Junction* CityLayout::junction_at(Vec3 p, float tolerance) const {
  for (const Junction& j : junctions)
    if (std::abs(j.centre.x - p.x) <= tolerance && std::abs(j.centre.z - p.z) <= tolerance)
      return &j;
  return nullptr;
}

bool CityLayout::inside_building(Vec3 p, float margin) const {
  for (const Building& b : buildings) {
    if (std::abs(p.x - b.base.x) < b.size.x * 0.5f + margin &&
        std::abs(p.z - b.base.z) < b.size.z * 0.5f + margin && p.y < b.size.y + margin)
      return true;
  }
  return false;
}

bool CityLayout::over_water(Vec3 p) const {
  return p.x > canal.x0 && p.x < canal.x1 && p.z > canal.z0 && p.z < canal.z1;
}

namespace {

constexpr float kSetback = 2;  // metres between the sidewalk and a building wall
constexpr float kGap = 4;      // metres between neighbouring buildings

int junction_index(int col, int row, int n) {
  return row * n + col;
}

void add_street(CityLayout& c, int from, int to, Dir dir, bool one_way, bool bridge) {
  Street s;
  s.from = from;
  s.to = to;
  s.dir = dir;
  s.one_way = one_way;
  s.bridge = bridge;
  int idx = static_cast<int>(c.streets.size());
  c.junctions[from].arm[static_cast<int>(dir)] = true;
  c.junctions[from].street[static_cast<int>(dir)] = idx;
  c.junctions[to].arm[static_cast<int>(opposite(dir))] = true;
  c.junctions[to].street[static_cast<int>(opposite(dir))] = idx;
  c.streets.push_back(s);
}

void make_grid(CityLayout& c) {
  const int n = c.streets_per_side;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      Junction j;
      j.id = junction_index(col, row, n);
      j.centre = Vec3(col * c.pitch, 0, row * c.pitch);
      c.junctions.push_back(j);
    }
  const int one_way_col = n / 2;  // the central north-south avenue runs north only
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      int here = junction_index(col, row, n);
      if (col + 1 < n)
        add_street(c, here, junction_index(col + 1, row, n), Dir::East, false, false);
      if (row + 1 < n)
        add_street(c, here, junction_index(col, row + 1, n), Dir::North, col == one_way_col, false);
    }
  for (Street& s : c.streets) {
    const Junction& a = c.junctions[s.from];
    const Junction& b = c.junctions[s.to];
    auto on_edge = [&](float v) { return v < 1 || v > c.extent - 1; };
    s.perimeter = (on_edge(a.centre.x) && on_edge(b.centre.x) && a.centre.x == b.centre.x) ||
                  (on_edge(a.centre.z) && on_edge(b.centre.z) && a.centre.z == b.centre.z);
  }
  for (Junction& j : c.junctions) j.signalised = j.arm_count() == 4;
}

// The canal runs along the south edge; one bridge crosses it to the harbour quay.
void make_waterfront(CityLayout& c) {
  c.canal.x0 = 40;
  c.canal.x1 = 440;
  c.canal.z1 = -16;
  c.canal.z0 = -41;
  // Where boats were once let down: the quay is open there, and a car can go in.
  c.canal.slip_x0 = 266;
  c.canal.slip_x1 = 274;
  const int n = c.streets_per_side;
  int bridge_from = junction_index(3, 0, n);
  Junction end;
  end.id = static_cast<int>(c.junctions.size());
  end.centre = c.junctions[bridge_from].centre + Vec3(0, 0, -80);
  end.dead_end = true;
  c.junctions.push_back(end);
  add_street(c, bridge_from, end.id, Dir::South, false, true);
  c.junctions[bridge_from].signalised = false;  // the quay junction gives way instead
  c.bridge_start = c.junctions[bridge_from].centre + Vec3(0, 0, c.canal.z1 + 3);
  c.bridge_end = c.junctions[bridge_from].centre + Vec3(0, 0, c.canal.z0 - 3);

  const float x = c.junctions[bridge_from].centre.x;
  c.water_exits = {{"WaterExit_1", {100, 0, c.canal.z1 + 2}, 0},
                   {"WaterExit_2", {250, 0, c.canal.z1 + 2}, 0},
                   {"WaterExit_3", {x - 30, 0, c.canal.z0 - 2}, 180},
                   {"WaterExit_4", {x + 30, 0, c.canal.z0 - 2}, 180}};
}

Color building_colour(engine::Random& rng) {
  static const Color palette[] = {
      {0.78f, 0.72f, 0.62f}, {0.62f, 0.55f, 0.50f}, {0.70f, 0.74f, 0.78f}, {0.55f, 0.36f, 0.30f},
      {0.86f, 0.84f, 0.78f}, {0.45f, 0.50f, 0.56f}, {0.74f, 0.60f, 0.42f}, {0.60f, 0.66f, 0.58f}};
  Color c = palette[rng.range_int(0, 8)];
  float tint = rng.range_float(0.9f, 1.1f);
  return {std::min(1.0f, c.r * tint), std::min(1.0f, c.g * tint), std::min(1.0f, c.b * tint)};
}

void make_blocks(CityLayout& c, engine::Random& rng) {
  const int n = c.streets_per_side - 1;
  const float half = c.street_width * 0.5f;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      Block b;
      b.col = col;
      b.row = row;
      b.x0 = col * c.pitch + half;
      b.x1 = (col + 1) * c.pitch - half;
      b.z0 = row * c.pitch + half;
      b.z1 = (row + 1) * c.pitch - half;
      b.plaza = col == 2 && row == 2;
      c.blocks.push_back(b);
    }
  const float centre = c.extent * 0.5f;
  for (int bi = 0; bi < static_cast<int>(c.blocks.size()); ++bi) {
    const Block& b = c.blocks[bi];
    if (b.plaza) continue;
    // Two by two lots split at a random line, each holding one building.
    float sx = rng.range_float(0.35f, 0.65f);
    float sz = rng.range_float(0.35f, 0.65f);
    float xs[3] = {b.x0 + kSetback, b.x0 + (b.x1 - b.x0) * sx, b.x1 - kSetback};
    float zs[3] = {b.z0 + kSetback, b.z0 + (b.z1 - b.z0) * sz, b.z1 - kSetback};
    float mid_x = (b.x0 + b.x1) * 0.5f, mid_z = (b.z0 + b.z1) * 0.5f;
    float closeness = 1 - std::min(1.0f, std::hypot(mid_x - centre, mid_z - centre) / centre);
    for (int iz = 0; iz < 2; ++iz)
      for (int ix = 0; ix < 2; ++ix) {
        float x0 = xs[ix] + (ix == 1 ? kGap * 0.5f : 0);
        float x1 = xs[ix + 1] - (ix == 0 ? kGap * 0.5f : 0);
        float z0 = zs[iz] + (iz == 1 ? kGap * 0.5f : 0);
        float z1 = zs[iz + 1] - (iz == 0 ? kGap * 0.5f : 0);
        Building bd;
        float height = rng.range_float(10, 22) + closeness * rng.range_float(10, 45);
        bd.base = Vec3((x0 + x1) * 0.5f, 0, (z0 + z1) * 0.5f);
        bd.size = Vec3(x1 - x0, std::round(height), z1 - z0);
        bd.colour = building_colour(rng);
        bd.block = bi;
        bd.west = c.in_west(bd.base);
        c.buildings.push_back(bd);
      }
  }
}

Building* building_of(CityLayout& c, int col, int row, int ix, int iz) {
  int block = row * (c.streets_per_side - 1) + col;
  int k = 0;
  for (Building& b : c.buildings)
    if (b.block == block) {
      if (k == iz * 2 + ix) return &b;
      ++k;
    }
  return nullptr;
}

// Cuts a building's footprint so that it ends at `z_max` on its north side.
void cut_north(Building& b, float z_max) {
  float z0 = b.base.z - b.size.z * 0.5f;
  float z1 = std::min(b.base.z + b.size.z * 0.5f, z_max);
  b.base.z = (z0 + z1) * 0.5f;
  b.size.z = z1 - z0;
}

// A ladder up the middle of a building's east wall, climbed facing west. The
// foot stands out from the wall by a climber's reach; the head, at the roof
// edge, meets a player walking out to the edge there; the top lies far enough
// onto the roof that a climber it lets go of stands on it.
Ladder ladder_up_east_wall(const Building& b, const std::string& name) {
  const float wall = b.size.x * 0.5f;
  return {{name + "_Foot", b.base + Vec3(wall + 0.6f, 0, 0), 270},
          {name + "_Head", b.base + Vec3(wall + 0.5f, b.size.y, 0), 270},
          {name + "_Top", b.base + Vec3(wall - 1.2f, b.size.y, 0), 270}};
}

void make_special_places(CityLayout& c) {
  const float kerb = c.carriageway_half + 0.8f;  // just on the sidewalk
  const float walk = c.sidewalk_offset;
  // The repair shop: a low garage in the south-west of the grid with its bay on the street.
  if (Building* g = building_of(c, 1, 0, 0, 1)) {
    g->size.y = 8;
    cut_north(*g, 120 - 10 - 14);
    float x = g->base.x;
    c.repair_shop = {"RepairShop", {x, 0, 120 - 10 - 7}, 0};
    // A ladder up the garage's east wall.
    c.ladders.push_back(ladder_up_east_wall(*g, "Ladder_Garage"));
  }
  // Police station on the north-west block, its lot on the street in front.
  if (Building* p = building_of(c, 0, 3, 0, 0)) {
    p->size.y = 14;
    p->colour = {0.35f, 0.42f, 0.62f};
    c.police_station = {"PoliceStation", p->base + Vec3(0, 0, -p->size.z * 0.5f - 1), 180};
    c.ladders.push_back(ladder_up_east_wall(*p, "Ladder"));
  }
  // At the north end of the bridge the view swings out over the canal.
  const Vec3 bridge_north(c.bridge_start.x, 0, c.canal.z1 + 4);
  c.camera_zones.push_back({{"CameraZone_Bridge", bridge_north + Vec3(0, 3, 0), 0},
                            {c.street_width, 6, 10},
                            bridge_north + Vec3(-30, 9, -20),
                            bridge_north + Vec3(0, 0, -12)});
  c.police_lot = {"PoliceLot", {60, 0, 360 + c.lane_offset * 2}, 90};
  c.garage_door = {"Door_Int_Garage", {60, 0, 130 + 1}, 180};
  c.warehouse_door = {"Door_L03_Warehouse", {370 + 1, 0, 180}, 270};

  c.player_start = Vec3(120 - walk, 0, 180);
  c.level_starts = {{"Start_Main", c.player_start, 0},
                    {"Start_Quay", {100, 0, c.canal.z1 + 4}, 90},
                    {"Start_West", {walk, 0, 300}, 0},
                    {"Start_Station", {60, 0, 360 - walk}, 90}};

  c.taxi_stops = {
      {"TaxiStop_1", {60, 0, 120 + kerb}, 90},   {"TaxiStop_2", {420, 0, 360 + kerb}, 90},
      {"TaxiStop_3", {120 + kerb, 0, 300}, 0},   {"TaxiStop_4", {360 - kerb, 0, 60}, 0},
      {"TaxiStop_5", {180, 0, 480 - kerb}, 270}, {"TaxiStop_6", {480 - kerb, 0, 180}, 0}};
  c.work_laboi = {{"Work_Laboi_1", {300, 0, 120 - kerb}, 90}, {"Work_Laboi_2", {kerb, 0, 420}, 0}};
  c.work_jaro = {{"Work_Jaro_1", {180, 0, 240 + kerb}, 90},
                 {"Work_Jaro_2", {360 + kerb, 0, 420}, 0}};
  // Benches on the plaza and shelters against the building line.
  const float inner = c.street_width * 0.5f - 0.6f;
  c.idle_spots = {
      {"Bench_1", {270, 0, 270}, 45},           {"Bench_2", {330, 0, 270}, 315},
      {"Bench_3", {270, 0, 330}, 135},          {"Bench_4", {330, 0, 330}, 225},
      {"Shelter_1", {90, 0, 240 + inner}, 180}, {"Shelter_2", {400, 0, 120 - inner}, 0},
      {"Shelter_3", {240 - inner, 0, 90}, 90},  {"Shelter_4", {120 + inner, 0, 400}, 270},
      {"Shelter_5", {480 - inner, 0, 300}, 90}, {"Shelter_6", {inner, 0, 60}, 270}};
  c.roadblocks = {{"Roadblock_North", {120, 0, 420}, 0}, {"Roadblock_East", {420, 0, 240}, 90}};
  c.parked_cars = {{"Parked_1", {40, 0, 240 + 5}, 270}, {"Parked_2", {200, 0, 360 - 5}, 90},
                   {"Parked_3", {360 - 5, 0, 300}, 0},  {"Parked_4", {480 + 5, 0, 100}, 0},
                   {"Parked_5", {300, 0, 0 - 5}, 90},   {"Parked_6", {120 + 5, 0, 60}, 180}};
  c.parked_bikes = {{"Bike_1", {150, 0, 240 - kerb}, 90}, {"Bike_2", {kerb, 0, 150}, 0}};
  c.destinations = {{"Dest_RepairShop", c.repair_shop.position, 0},
                    {"Dest_Garage", c.garage_door.position, 0},
                    {"Dest_Warehouse", c.warehouse_door.position, 0},
                    {"Dest_PoliceStation", c.police_station.position, 0},
                    {"Dest_Plaza", {300, 0, 300}, 0},
                    {"Dest_Bridge", (c.bridge_start + c.bridge_end) * 0.5f, 0}};
  // Weapons on the pavements, clear of the lamps and props, and one pistol
  // in the middle of the plaza, the one open square.
  c.weapon_spots = {{{"WeaponSpot_Start", {120 + walk, 0, 160}, 0}, "Pickup_Pistol"},
                    {{"WeaponSpot_Plaza", {300, 0, 300}, 0}, "Pickup_Pistol"},
                    {{"WeaponSpot_West", {walk, 0, 285}, 90}, "Pickup_Pistol"},
                    {{"WeaponSpot_East", {360 + walk, 0, 75}, 270}, "Pickup_SMG"},
                    {{"WeaponSpot_North", {195, 0, 360 + walk}, 180}, "Pickup_Shotgun"}};
  for (int i = 0; i < 6; ++i) {
    float x = 60 + i * 60.0f;
    if (std::abs(x - 360) < 20) x += 25;  // keep the bridge open
    // Room behind each barrier for a car to push it in without reaching the parapet.
    c.barriers.push_back({"Barrier_" + std::to_string(i + 1), {x, 0, c.canal.z1 + 3.5f}, 0});
  }
}

// Lamps on both kerbs of every street, props between them.
void make_street_furniture(CityLayout& c, engine::Random& rng) {
  const float lamp_kerb = c.carriageway_half + 0.5f;
  const float prop_kerb = c.carriageway_half + 1.0f;
  int prop_count = 0;
  for (const Street& s : c.streets) {
    Vec3 a = c.junctions[s.from].centre, b = c.junctions[s.to].centre;
    Vec3 d = dir_vector(s.dir);
    Vec3 r = right_of(d);
    float length = glm::length(b - a);
    for (float t : {length * 0.28f, length * 0.72f})
      for (int side : {1, -1}) {
        Vec3 p = a + d * t + r * (lamp_kerb * side);
        if (c.over_water(p)) continue;
        LampSite l;
        l.position = p;
        l.heading = heading_of(r * float(-side));  // the arm reaches over the road
        l.concrete = s.perimeter || s.bridge;
        c.lamps.push_back(l);
      }
    for (float t : {length * 0.15f, length * 0.5f, length * 0.85f}) {
      if (prop_count >= 40 || rng.value() > 0.45f) continue;
      Vec3 p = a + d * t + r * (prop_kerb * (rng.value() < 0.5f ? 1 : -1));
      if (c.over_water(p)) continue;
      c.props.push_back({p, prop_count % 4});
      ++prop_count;
    }
  }
  // Shop fronts and signs on the street faces of buildings.
  for (size_t i = 0; i < c.buildings.size() && c.window_lights.size() < 24; i += 2) {
    const Building& b = c.buildings[i];
    c.window_lights.push_back(
        {"Window_" + std::to_string(i), b.base + Vec3(0, 4, -b.size.z * 0.5f - 0.2f), 180});
  }
  for (size_t i = 1; i < c.buildings.size() && c.signs.size() < 10; i += 6) {
    const Building& b = c.buildings[i];
    c.signs.push_back(
        {"Sign_" + std::to_string(i), b.base + Vec3(-b.size.x * 0.5f - 0.3f, 6, 0), 270});
  }
}

}  // namespace

CityLayout generate_city_layout(uint64_t seed) {
  CityLayout c;
  c.seed = seed;
  c.extent = (c.streets_per_side - 1) * c.pitch;
  engine::Random rng(seed);
  make_grid(c);
  make_waterfront(c);
  make_blocks(c, rng);
  make_special_places(c);
  make_street_furniture(c, rng);
  return c;
}

}  // namespace content
