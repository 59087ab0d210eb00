/*
 * Enters the traffic, junction and pedestrian behaviours in the engine's shared component registry
 * with a single call.
 */
#include "game/population/PopulationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/population/AIDeriverPoints.h"
#include "game/population/AIHPath.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AI_SensoreCar.h"
#include "game/population/AiControl.h"
#include "game/population/BodyDead.h"
#include "game/population/CarAiBasic.h"
#include "game/population/IntersectionControler.h"
#include "game/population/Path.h"
#include "game/population/TrafficLights.h"

namespace game {

void register_population_components() {
  auto& r = engine::ComponentRegistry::instance();
  // Registration is by explicit list: a new population behaviour needs its own add line here and
  // its header above to be entered by this call.
  r.add<AiControl>();
  r.add<Path>();
  r.add<CarAiBasic>();
  r.add<AIDeriverPoints>();
  r.add<AI_SensoreCar>();
  r.add<AIHPath>();
  r.add<AIPepolCity>();
  r.add<BodyDead>();
  r.add<IntersectionControler>();
  r.add<TrafficLights>();
}

}  // namespace game
