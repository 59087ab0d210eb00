/*
 * Tells the world's RenderSystem, if it has one, when the light goes live or stops, and lists the
 * light's settings as named fields.
 */
#include "engine/render/Light.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::on_live_changed(bool live) {
  if (RenderSystem* rs = world().system<RenderSystem>()) rs->light_live(this, live);
}

void Light::list_fields(FieldList& f) {
  f.add_enum("type", type,
             {{"directional", LightType::Directional},
              {"point", LightType::Point},
              {"spot", LightType::Spot}});
  f.add("color", color);
  f.add("intensity", intensity);
  f.add("range", range);
  f.add("spot_angle", spot_angle);
  f.add_custom(
      "culling_mask",
      [this](const nlohmann::json& j) {
        if (!j.is_number_integer()) return false;
        // Read as 64 bits so that 4294967295, with bit 31 set, fits; -1 also becomes all 32
        // layers.
        culling_mask = LayerMask(static_cast<uint32_t>(j.get<int64_t>()));
        return true;
      },
      [this]() -> nlohmann::json { return culling_mask.bits; });
}

}  // namespace engine
