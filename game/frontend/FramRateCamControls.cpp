/*
 * Caps the frame rate and toggles it, with the button's label as the only record of which rate
 * comes next.
 */
#include "game/frontend/FramRateCamControls.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/UiText.h"

namespace game {

void FramRateCamControls::on_create() {
  world().time().target_frame_rate = kLowRate;
}

void FramRateCamControls::BtnMaxFps() {
  // Label "60" sets 60 and becomes "40"; any other text, or no label, sets 40.
  const bool to_high = TxtFpsSet && TxtFpsSet->text == std::to_string(kHighRate);
  world().time().target_frame_rate = to_high ? kHighRate : kLowRate;
  if (TxtFpsSet) TxtFpsSet->text = std::to_string(to_high ? kLowRate : kHighRate);
}

void FramRateCamControls::list_fields(engine::FieldList& f) {
  f.add("TxtFpsSet", TxtFpsSet);
}

void FramRateCamControls::list_methods(engine::MethodList& m) {
  m.add("BtnMaxFps", [this] { BtnMaxFps(); });
}

}  // namespace game
