/*
 * Sweeps a material's colour, and a light's strength with it, back and forth between two ends. The
 * component switches itself off at creation and whenever it is unseen, so it relies on the
 * visibility calls to start it again.
 */
#include "game/environment/Lights_On_OFF.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/environment/ColorBlend.h"

namespace game {

void Lights_On_OFF::on_create() {
  ActiveCod = false;
  set_enabled(false);
  if (AtuGetMat && !mtl)
    if (auto* r = object().get_component<engine::MeshRenderer>()) mtl = r->material();
}

void Lights_On_OFF::on_became_visible() {
  ActiveCod = true;
  set_enabled(true);
}

void Lights_On_OFF::on_became_invisible() {
  ActiveCod = false;
  if (LightObj) LightObj->set_enabled(false);
  set_enabled(false);
}

void Lights_On_OFF::after_frame() {
  // Written as a negated test so that NaN is turned away along with zero and negatives, before
  // Speed is used as a divisor.
  if (!(Speed > 0)) return;
  running_ += dt();
  // Ping-pong 0 -> Speed -> 0.
  const float period = 2 * Speed;
  // With Speed 1 and 1.5 seconds run, m is 1.5, t folds back to 0.5 and k is 0.5.
  const float m = std::fmod(running_, period);
  const float t = m <= Speed ? m : period - m;
  const float k = t / Speed;
  if (mtl) mtl->set_color(TypColor, blend_color(StartColor, EndColor, k));
  if (LightObj) {
    LightObj->set_enabled(true);
    // Brightest, 2.5, at StartColor and dark at EndColor.
    LightObj->intensity = 2.5f + (0 - 2.5f) * k;
  }
}

void Lights_On_OFF::list_fields(engine::FieldList& f) {
  f.add("StartColor", StartColor);
  f.add("EndColor", EndColor);
  f.add("AtuGetMat", AtuGetMat);
  f.add("Speed", Speed);
  f.add("TypColor", TypColor);
  f.add("ActiveCod", ActiveCod);
  f.add("LightObj", LightObj);
}

}  // namespace game
