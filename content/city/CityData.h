#pragma once
// The city plan and its two graphs, made once from a seed and shared by every
// scene builder, so all scenes agree on where everything is.
#include <memory>

#include "content/city/CityLayout.h"
#include "content/city/RoadGraph.h"
#include "content/city/WalkGraph.h"

namespace content {

struct CityData {
  CityLayout layout;
  RoadGraph roads;
  WalkGraph walks;
};

std::shared_ptr<const CityData> make_city_data(uint64_t seed);

}  // namespace content
