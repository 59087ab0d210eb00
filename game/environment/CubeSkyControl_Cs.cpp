/*
 * Blends the sky material's "_Tint" toward a day, night or afternoon colour, one step per call, so
 * the caller repeats the phase's method until the tint arrives. The three phases share one timer,
 * SpeedCountL, which scales the step and returns to zero only on arrival.
 */
#include "game/environment/CubeSkyControl_Cs.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "game/environment/ColorBlend.h"

namespace game {

engine::Material* CubeSkyControl_Cs::sky() const {
  if (Sky) return Sky.get();
  auto* render = world().system<engine::RenderSystem>();
  return render ? render->settings().sky_material.get() : nullptr;
}

void CubeSkyControl_Cs::step_toward(engine::Color target, float factor) {
  engine::Material* m = sky();
  if (!m) return;
  NowSkyColor = m->get_color("_Tint", {1, 1, 1, 1});
  if (same_color(NowSkyColor, target)) {
    SpeedCountL = 0;
    return;
  }
  // The caller worked out the factor before this addition, so the first call after a reset moves
  // nothing and only starts the timer. At 10 seconds, Night's default factor is 0.0004 * 10 =
  // 0.004 of the remaining way.
  SpeedCountL += dt();
  m->set_color("_Tint", blend_color(NowSkyColor, target, factor));
}

void CubeSkyControl_Cs::Day() {
  DayBool = true;
  step_toward(DayColor, SpeedCountL * 0.00004f);
}

void CubeSkyControl_Cs::Night() {
  DayBool = false;
  step_toward(NightColor, NightSpeed * SpeedCountL);
}

void CubeSkyControl_Cs::afternon() {
  step_toward(AfternonColor, SpeedCountL * 0.0001f);
}

void CubeSkyControl_Cs::list_fields(engine::FieldList& f) {
  f.add("OffsetSpeed", OffsetSpeed);
  f.add("NightSpeed", NightSpeed);
  f.add("SpeedCountL", SpeedCountL);
  f.add("AfternonColor", AfternonColor);
  f.add("DayColor", DayColor);
  f.add("NightColor", NightColor);
  f.add("NowSkyColor", NowSkyColor);
  f.add("DayBool", DayBool);
}

}  // namespace game
