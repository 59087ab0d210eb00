#pragma once
// What keeps the player and everything else inside the world: the recovery on
// the volumes round it (play scene) and the rescue from the canal (city).
#include "content/attach/Attach.h"

namespace content {

void attach_world_edge(engine::World& world, const PlaySceneParts& parts);
void attach_city_water(engine::World& world, engine::SceneObject* water_volume);

}  // namespace content
