/*
 * Steps a set of materials through a series of lightmaps: the first frame puts on map 0, and each
 * SetsMaps call moves one further until the last index.
 */
#include "game/environment/LightMapsChanged.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace game {

void LightMapsChanged::apply() {
  // An index without a map only warns, and the materials keep the texture they had.
  if (indexItemShadow < 0 || indexItemShadow >= static_cast<int>(SMaps.size())) {
    engine::log::warn("lightmaps: " + object().name() + " has no lightmap " +
                      std::to_string(indexItemShadow) + " (it has " + std::to_string(SMaps.size()) +
                      ")");
    return;
  }
  for (const auto& m : Mtls)
    if (m) m->set_texture("_LightMap", SMaps[static_cast<size_t>(indexItemShadow)]);
}

void LightMapsChanged::on_first_frame() {
  indexItemShadow = 0;
  apply();
}

void LightMapsChanged::SetsMaps() {
  // Index 18 still steps to 19; at 19 the call does nothing.
  if (indexItemShadow > kLastIndex - 1) return;
  ++indexItemShadow;
  apply();
}

void LightMapsChanged::list_fields(engine::FieldList& f) {
  f.add("indexItemShadow", indexItemShadow);
}

}  // namespace game
