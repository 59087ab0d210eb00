/*
 * Derives the streaming bands along x from the reach of each part's buildings, widened by the
 * distance at which their detail is drawn.
 */
#include "content/city/CityStreaming.h"

#include <algorithm>
#include <limits>

#include "game/utilities/WorldBounds.h"

namespace content {

// A side without buildings returns an inverted range, `x0` above `x1`; seam_bands relies on both
// sides having some.
void part_extent(const CityLayout& c, bool west, float& x0, float& x1) {
  x0 = std::numeric_limits<float>::max();
  x1 = std::numeric_limits<float>::lowest();
  for (const Building& b : c.buildings) {
    if (b.west != west) continue;
    x0 = std::min(x0, b.base.x - b.size.x * 0.5f);
    x1 = std::max(x1, b.base.x + b.size.x * 0.5f);
  }
}

std::vector<SeamBand> seam_bands(const CityLayout& c) {
  float west0 = 0, west1 = 0, east0 = 0, east1 = 0;
  part_extent(c, true, west0, west1);
  part_extent(c, false, east0, east1);
  const float reach = kDetailDrawDistance + kSeamSlack;
  // West of this the east's detail is out of reach; east of the other, the west's.
  const float east_far = east0 - reach, west_far = west1 + reach;
  const float lo = game::world_bounds::kCity.min_x - 50, hi = game::world_bounds::kCity.max_x + 50;
  // Both middle bands share one range because a band loads only one part. If the west ends at 300
  // and the east starts at 320, a reach of 170 gives 150 to 470.
  return {{"Seam_W", lo, east_far, "City_Part_1", "City_Part_2"},
          {"Seam_Mid_W", east_far, west_far, "City_Part_1", ""},
          {"Seam_Mid_E", east_far, west_far, "City_Part_2", ""},
          {"Seam_E", west_far, hi, "City_Part_2", "City_Part_1"}};
}

}  // namespace content
