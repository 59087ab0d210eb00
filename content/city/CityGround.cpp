#include "content/city/CityGround.h"

#include <tuple>

#include "game/utilities/WorldBounds.h"

namespace content {

namespace bounds = game::world_bounds;

namespace {

GroundBox plate(std::string name, float x0, float x1, float z0, float z1, float top) {
  return {std::move(name), x0, x1, z0, z1, top - kGroundDepth, top};
}

// The footprint of the street that crosses the canal, on x.
void bridge_span(const CityLayout& c, float& x0, float& x1) {
  x0 = c.bridge_start.x - c.street_width * 0.5f;
  x1 = c.bridge_start.x + c.street_width * 0.5f;
}

}  // namespace

std::vector<GroundBox> paved_ground(const CityLayout& c) {
  const float kerb = c.street_width * 0.5f;  // the outer sidewalks end this far out of the grid
  std::vector<GroundBox> out;
  // The street grid with its sidewalks, and the quay walk along the canal.
  out.push_back(plate("Ground_City", -kerb, c.extent + kerb, c.canal.z1, c.extent + kerb, 0));
  // The bridge's street on the south bank, out to its turning loop.
  float x0 = 0, x1 = 0;
  bridge_span(c, x0, x1);
  for (const Junction& j : c.junctions)
    if (j.dead_end)
      out.push_back(plate("Ground_SouthStreet", x0, x1, j.centre.z - kerb, c.canal.z0, 0));
  return out;
}

std::vector<GroundBox> land_ground(const CityLayout& c) {
  const bounds::Box& w = bounds::kCity;
  const float reach = bounds::kLandReach;
  const float west = w.min_x - reach, east = w.max_x + reach;
  const float south = w.min_z - reach, north = w.max_z + reach;
  const Canal& k = c.canal;
  return {// Inside the wall, round the canal.
          plate("Land_North", w.min_x, w.max_x, k.z1, w.max_z, kLandTop),
          plate("Land_WestQuay", w.min_x, k.x0, w.min_z, k.z1, kLandTop),
          plate("Land_EastQuay", k.x1, w.max_x, w.min_z, k.z1, kLandTop),
          plate("Land_SouthBank", k.x0, k.x1, w.min_z, k.z0, kLandTop),
          // Beyond the wall, to the horizon.
          plate("Land_FarWest", west, w.min_x, south, north, kLandTop),
          plate("Land_FarEast", w.max_x, east, south, north, kLandTop),
          plate("Land_FarSouth", w.min_x, w.max_x, south, w.min_z, kLandTop),
          plate("Land_FarNorth", w.min_x, w.max_x, w.max_z, north, kLandTop)};
}

std::vector<GroundBox> boundary_wall(const CityLayout&) {
  const bounds::Box& w = bounds::kCity;
  const float t = bounds::kWallThickness, bottom = -1, top = bounds::kWallHeight;
  return {{"BoundaryWall_West", w.min_x - t, w.min_x, w.min_z - t, w.max_z + t, bottom, top},
          {"BoundaryWall_East", w.max_x, w.max_x + t, w.min_z - t, w.max_z + t, bottom, top},
          {"BoundaryWall_South", w.min_x, w.max_x, w.min_z - t, w.min_z, bottom, top},
          {"BoundaryWall_North", w.min_x, w.max_x, w.max_z, w.max_z + t, bottom, top}};
}

std::vector<GroundBox> canal_parapets(const CityLayout& c) {
  const Canal& k = c.canal;
  const float t = kParapetThickness, bottom = kLandTop, top = kParapetHeight;
  float bx0 = 0, bx1 = 0;
  bridge_span(c, bx0, bx1);
  std::vector<GroundBox> out;
  // Along both banks, on the land side of the edge, broken by the bridge and, on the
  // north bank, by the slipway.
  for (auto [name, z0, z1] :
       {std::tuple{"Parapet_North", k.z1, k.z1 + t}, std::tuple{"Parapet_South", k.z0 - t, k.z0}}) {
    const std::string n(name);
    if (n == "Parapet_North" && k.slip_x1 > k.slip_x0) {
      out.push_back({n + "_W", k.x0 - t, k.slip_x0, z0, z1, bottom, top});
      out.push_back({n + "_Slip", k.slip_x1, bx0, z0, z1, bottom, top});
    } else {
      out.push_back({n + "_W", k.x0 - t, bx0, z0, z1, bottom, top});
    }
    out.push_back({n + "_E", bx1, k.x1 + t, z0, z1, bottom, top});
  }
  // Across both ends.
  out.push_back({"Parapet_West", k.x0 - t, k.x0, k.z0, k.z1, bottom, top});
  out.push_back({"Parapet_East", k.x1, k.x1 + t, k.z0, k.z1, bottom, top});
  return out;
}

GroundBox canal_bed(const CityLayout& c) {
  const Canal& k = c.canal;
  return {"Ground_CanalBed", k.x0, k.x1, k.z0, k.z1, k.floor_y - 2, k.floor_y};
}

}  // namespace content
