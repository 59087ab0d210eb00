/*
 * Registers the environment components with the engine's shared component registry, so that scene
 * files can hold them.
 */
#include "game/environment/EnvironmentComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/environment/ChangerLightMapsKey.h"
#include "game/environment/CubeSkyControl_Cs.h"
#include "game/environment/DayNighSysemMap.h"
#include "game/environment/DayNightLights_Cs.h"
#include "game/environment/LighingPoolingObj.h"
#include "game/environment/LightDistanceDisable.h"
#include "game/environment/LightMapChangeDayNight_Cs.h"
#include "game/environment/LightMapChanging_Cs.h"
#include "game/environment/LightMapsChanged.h"
#include "game/environment/LightPosInfos.h"
#include "game/environment/Lights_On_OFF.h"
#include "game/environment/ProjectorRenderDeactive.h"
#include "game/environment/SunRotate_Cs.h"
#include "game/environment/Tablo_Lights_Move.h"

namespace game {

// Call this before loading a scene that uses any of these types. A new environment component needs
// its header included above and its own add line here; list_fields in the class then names the
// values exposed as fields, as DayNighSysemMap does with Speed and Txt.
void register_environment_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<SunRotate_Cs>();
  r.add<CubeSkyControl_Cs>();
  r.add<DayNightLights_Cs>();
  r.add<DayNighSysemMap>();
  r.add<LighingPoolingObj>();
  r.add<LightPosInfos>();
  r.add<LightMapChangeDayNight_Cs>();
  r.add<LightMapChanging_Cs>();
  r.add<LightMapsChanged>();
  r.add<ChangerLightMapsKey>();
  r.add<Lights_On_OFF>();
  r.add<Tablo_Lights_Move>();
  r.add<LightDistanceDisable>();
  r.add<ProjectorRenderDeactive>();
}

}  // namespace game
