#pragma once
// The city's baked light, made from its plan when the city is built: for the
// building fronts, a detail texture for every hour of the day (on the hour
// and half past), a night detail texture and a night lightmap. The fronts'
// uv run in bays across and storeys up from the street; every map covers
// `kBakeBays` bays by `kBakeStoreys` storeys, so one scale fits all buildings.
#include <array>
#include <memory>

#include "engine/core/Math.h"

namespace engine {
class Texture;
}

namespace content {

struct CityLayout;

inline constexpr int kBakeBays = 4;      // bays across one map (it repeats along a front)
inline constexpr int kBakeStoreys = 32;  // storeys up one map (taller than any building)

struct CityLightMaps {
  using TexturePtr = std::shared_ptr<engine::Texture>;
  std::array<TexturePtr, 24> day_on_hour, day_half_hour;  // "_DetailAlbedoMap" by hour
  TexturePtr night_detail;  // "_DetailAlbedoMap" at night: lit windows brighter
  TexturePtr night_light;   // "_LightMap" of the night shader: dim walls, lit windows, lamp glow
  // The maps' uv scale over the fronts' uv.
  engine::Vec2 scale{1.0f / kBakeBays, 1.0f / kBakeStoreys};
};

// `storey`: metres of one storey; `lamp_height`: metres of the lower street
// lamps. The same plan gives the same maps.
CityLightMaps bake_city_light(const CityLayout& city, float storey, float lamp_height);

// The share of the sky's light that reaches a wall `height` metres above the
// street (the street and the walls across it hide the rest): 0.55 at the foot,
// close to 1 from two metres up.
float wall_occlusion(float height);

// The colour the day's light gives the city at `hour` (fractional, 0-24), as
// a detail colour: 0.5 grey leaves a surface as it is.
engine::Color hour_tint(float hour);

}  // namespace content
