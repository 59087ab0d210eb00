/*
 * Publishes one weather's values by name through the engine's field list; the class overrides
 * nothing else, so it acts as plain data for others to read.
 */
#include "game/environment/WaterInfos_Cs.h"

#include "engine/core/Fields.h"

namespace game {

void WaterInfos_Cs::list_fields(engine::FieldList& f) {
  f.add("NameWater", NameWater);
  f.add("AfternoFogColor", AfternoFogColor);
  f.add("NightFogColor", NightFogColor);
  f.add("DayFogColor", DayFogColor);
  f.add("ambientSkyColorAmAn", ambientSkyColorAmAn);
  f.add("ambientSkyColorNighte", ambientSkyColorNighte);
  f.add("ambientSkyColorDay", ambientSkyColorDay);
  f.add("LightDayColor", LightDayColor);
  f.add("skyDayColor", skyDayColor);
  f.add("skyNightColor", skyNightColor);
  f.add("skyAfternonColor", skyAfternonColor);
  f.add("DayLightIntemsity", DayLightIntemsity);
  // Both ends default to 0.002, so a weather that sets neither has one fixed density.
  f.add("MinFogDistance", MinFogDistance);
  f.add("MaxFogDistance", MaxFogDistance);
  f.add("ReflactProbObj", ReflactProbObj);
  f.add("RainPartical", RainPartical);
}

}  // namespace game
