/*
 * Adds the behaviours that deal with leaving the world's bounds and falling into the water. Each
 * function works on an object built earlier and quietly does nothing when that object or its data
 * is missing.
 */
#include "content/attach/WorldEdgeAttach.h"

#include "content/city/CityLogic.h"
#include "content/city/CityLogicData.h"
#include "game/environment/WaterSetFloater.h"
#include "game/utilities/OutOfWorldRecovery.h"

namespace content {

void attach_world_edge(engine::World&, const PlaySceneParts& p) {
  if (!p.city_logic || !p.city_logic->world_edge) return;
  auto* recovery = p.city_logic->world_edge->add_component<game::OutOfWorldRecovery>();
  recovery->PlayerObj = p.player;
}

void attach_city_water(engine::World& world, engine::SceneObject* water_volume) {
  // The volume's WaterData supplies the exit points, the waiting time and the splash template's
  // name.
  auto* d = water_volume ? water_volume->get_component<WaterData>() : nullptr;
  if (!d) return;
  auto* water = water_volume->add_component<game::WaterSetFloater>();
  water->ExitPointsList = d->ExitPointsList;
  water->MaxTimeWateForExit = d->MaxTimeWateForExit;
  water->WaterSplash = world.find_template(d->SplashTemplate);
}

}  // namespace content
