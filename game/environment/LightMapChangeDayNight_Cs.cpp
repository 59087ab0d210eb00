/*
 * Once a frame this reads the sun's clock and puts the matching textures and shader on the city. A
 * change in the sun's SumTimes clears both done flags, so a running clock brings a fresh
 * application each frame, while a stopped one is served once per phase. An application goes
 * through the parts' LightMapChanging_Cs first and the LOD materials after; the sun then hears
 * through its EndChangeMtl flags that the materials are on.
 */
#include "game/environment/LightMapChangeDayNight_Cs.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "game/environment/LightMapChanging_Cs.h"
#include "game/environment/SunRotate_Cs.h"

namespace game {

void LightMapChangeDayNight_Cs::on_first_frame() {
  if (!GetSunRotSc) GetSunRotSc = SunRotate_Cs::Instance;
  if (!ShaderDay) ShaderDay = engine::find_shader("Custom/CrossFadingLod (Dither)");
  if (!ShaderNight) ShaderNight = engine::find_shader("Legacy Shaders/Lightmapped/Diffuse");
}

void LightMapChangeDayNight_Cs::swap_shaders(const std::shared_ptr<engine::Shader>& from,
                                             const std::shared_ptr<engine::Shader>& to) {
  // Shaders are matched by name, so a material with some third shader is left alone.
  if (!from || !to) return;
  for (const auto& m : LODMtls)
    if (m && m->shader && m->shader->name() == from->name()) m->shader = to;
}

void LightMapChangeDayNight_Cs::apply_day(const SunRotate_Cs& sun) {
  // Minute 0.8 floors to 0 and picks the on-the-hour map; from 1.0 on the other set is used.
  const int minutes = static_cast<int>(std::floor(sun.TimeMin));
  for (const ObjRef& part : CityParts)
    if (auto* maps = part ? part->get_component<LightMapChanging_Cs>() : nullptr)
      maps->SetsMapsDay(sun.TimeClc, minutes);
  swap_shaders(ShaderNight, ShaderDay);
  DayChangeEnd = true;
  NightChangeEnd = false;
}

void LightMapChangeDayNight_Cs::apply_night() {
  for (const ObjRef& part : CityParts)
    if (auto* maps = part ? part->get_component<LightMapChanging_Cs>() : nullptr)
      maps->SetsMapsNight();
  swap_shaders(ShaderDay, ShaderNight);
  NightChangeEnd = true;
  DayChangeEnd = false;
}

void LightMapChangeDayNight_Cs::after_frame() {
  if (!ActiveThis) return;
  if (!GetSunRotSc) GetSunRotSc = SunRotate_Cs::Instance;
  SunRotate_Cs* sun = GetSunRotSc.get();
  if (!sun) return;
  if (sun->SumTimes != LastTime) DayChangeEnd = NightChangeEnd = false;
  if (sun->Day) {
    if (!DayChangeEnd) apply_day(*sun);
    // Set on each day frame, not only after a change: the sun's night_transition clears it, and
    // its day_transition can't finish until it is set again.
    sun->EndChangeMtlDay = true;  // the day's materials are on
  } else {
    if (!NightChangeEnd) apply_night();
    sun->EndChangeMtlNight = true;
  }
  LastTime = sun->SumTimes;
}

void LightMapChangeDayNight_Cs::list_fields(engine::FieldList& f) {
  f.add("ActiveThis", ActiveThis);
  f.add("GetSunRotSc", GetSunRotSc);
  f.add("CityParts", CityParts);
  f.add("NightChangeEnd", NightChangeEnd);
  f.add("DayChangeEnd", DayChangeEnd);
  f.add("LastTime", LastTime);
}

}  // namespace game
