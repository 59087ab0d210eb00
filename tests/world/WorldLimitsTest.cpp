// Where the world ends, as the city plan gives it: the city's ground, the
// interiors' rooms, the canal's bed and the floor below everything.
#include "content/city/WorldLimits.h"

#include <gtest/gtest.h>

#include "game/utilities/WorldBounds.h"

namespace {

using content::Vec3;

TEST(WorldLimits, TheCityTheInteriorsAndTheCanalBedAreGroundAndNothingElseIs) {
  const content::CityLayout city = content::generate_city_layout(content::kCitySeed);
  const content::WorldLimits limits = content::world_limits(city);
  const content::Canal& k = city.canal;
  // Centre of the canal's rectangle, kept at height 0 so that adding floor_y below lands exactly
  // on the bed.
  const Vec3 over_canal((k.x0 + k.x1) * 0.5f, 0, (k.z0 + k.z1) * 0.5f);
  const Vec3 garage = content::interior_plan("Int_Garage").origin;
  const float edge = game::world_bounds::kCity.max_x;  // the boundary wall
  struct Case {
    const char* where;
    Vec3 p;
    bool inside;
    bool below;
  };
  // The heights bracket the tolerance under a floor: on a street at height 0, 1.9 down still
  // counts as on the ground and 2.1 down is below it. The canal rows repeat this against the bed's
  // own floor, so a point at floor_y must not be judged by street level.
  const Case cases[] = {
      {"a street junction", {120, 0, 240}, true, false},
      {"a kerb-high dip on a street", {120, -1.9f, 240}, true, false},
      {"sunk into a street", {120, -2.1f, 240}, true, true},
      {"on the canal's bed", over_canal + Vec3(0, k.floor_y, 0), true, false},
      {"under the canal's bed", over_canal + Vec3(0, k.floor_y - 2.5f, 0), true, true},
      {"just inside the east boundary wall", {edge - 1, 0, 240}, true, false},
      {"just beyond it", {edge + 1, 0, 240}, false, false},
      {"south of the quay", {240, 0, city.canal.z0 - 200}, false, false},
      {"in the garage", garage, true, false},
      {"between the city and the interiors", {2500, 0, 0}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(limits.area_at(c.p) != nullptr, c.inside) << c.where;
    // The floor check applies only to points in an area, so the false in the last column of the
    // outside rows is never compared.
    if (c.inside) {
      EXPECT_EQ(limits.below_floor(c.p), c.below) << c.where;
    }
  }
  EXPECT_FLOAT_EQ(limits.floor_y(), k.floor_y) << "the canal's bed is the lowest ground";
}

}  // namespace
