/*
 * Puts the detail texture and tint of a given hour, or of the night, on one part's materials when
 * LightMapChangeDayNight_Cs asks for it.
 */
#include "game/environment/LightMapChanging_Cs.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace game {

namespace {
constexpr const char* kDetail = "_DetailAlbedoMap";
}

void LightMapChanging_Cs::SetsMapsDay(int GetrHours, int GetMin) {
  if (SMapsDayZeroMin.empty()) return;
  // Any minute but 0 takes the second list: 14:00 reads SMapsDayZeroMin[14], 14:20 reads
  // SMapsDay30Min[14]. The range check below is made on the list picked here, as the two may
  // differ in length.
  const std::vector<TexturePtr>& maps = GetMin != 0 ? SMapsDay30Min : SMapsDayZeroMin;
  if (GetrHours < 0 || GetrHours >= static_cast<int>(maps.size())) {
    engine::log::warn("lightmaps: " + object().name() + " has no day map for hour " +
                      std::to_string(GetrHours));
    return;
  }
  for (const auto& m : Mtls) {
    if (!m) continue;
    m->set_texture(kDetail, maps[static_cast<size_t>(GetrHours)]);
    m->color = colorDay;
  }
}

void LightMapChanging_Cs::SetsMapsNight() {
  for (const auto& m : Mtls) {
    if (!m) continue;
    m->set_texture(kDetail, SMapsNight);
    // Without a night lightmap the material keeps the one it has.
    if (LightMapNight) m->set_texture("_LightMap", LightMapNight);
    m->color = colorNight;
  }
}

void LightMapChanging_Cs::list_fields(engine::FieldList& f) {
  f.add("colorDay", colorDay);
  f.add("colorNight", colorNight);
}

}  // namespace game
