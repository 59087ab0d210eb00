#pragma once
// The clock, the sky and the city's lights on the play scene and the city.
#include "content/attach/Attach.h"

namespace content {

// The sun and clock, the sky tint, the tagged lamps' switch, the two lamp
// pools and the second clock.
void attach_sky_play_scene(engine::World& world, const PlaySceneParts& parts);
// The lamp heads, the lamp pools on the street, the shop windows, the signs
// and the baked light of the building fronts.
void attach_sky_city(engine::World& world, const CityPartObjects& city);
// The names the city's materials give their shaders.
void register_sky_shaders();

}  // namespace content
