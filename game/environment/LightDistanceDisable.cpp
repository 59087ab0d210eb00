#include "game/environment/LightDistanceDisable.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/render/Light.h"

namespace game {

engine::Light* LightDistanceDisable::light() {
  if (!LightObj) LightObj = object().get_component<engine::Light>();
  return LightObj.get();
}

void LightDistanceDisable::on_first_frame() {
  if (engine::Light* l = light()) {
    l->intensity = 0;
    l->set_enabled(seen_);
  }
}

// Each frame in view the light comes a step closer to its full strength.
void LightDistanceDisable::on_frame() {
  engine::Light* l = light();
  if (!l || !seen_) return;
  l->intensity += (getStartintensity - l->intensity) * std::clamp(dt() * 30, 0.0f, 1.0f);
}

void LightDistanceDisable::on_became_visible() {
  seen_ = true;
  if (engine::Light* l = light()) {
    l->set_enabled(true);
    l->intensity += (getStartintensity - l->intensity) * std::clamp(dt() * 30, 0.0f, 1.0f);
  }
}

// Unseen it goes dark and off, so it takes none of the frame's lights.
void LightDistanceDisable::on_became_invisible() {
  seen_ = false;
  if (engine::Light* l = light()) {
    l->intensity = 0;
    l->set_enabled(false);
  }
}

void LightDistanceDisable::list_fields(engine::FieldList& f) {
  f.add("LightObj", LightObj);
  f.add("getStartintensity", getStartintensity);
}

}  // namespace game
