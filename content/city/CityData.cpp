/*
 * Makes the city plan first, because both graphs are built from that finished layout.
 */
#include "content/city/CityData.h"

namespace content {

std::shared_ptr<const CityData> make_city_data(uint64_t seed) {
  auto d = std::make_shared<CityData>();
  d->layout = generate_city_layout(seed);
  d->roads = build_road_graph(d->layout);
  d->walks = build_walk_graph(d->layout);
  return d;
}

}  // namespace content
