/*
 * Connects the custom quality panel's sliders to the stored settings. The first frame places the
 * sliders from the stored values, and every frame the labels are rewritten from the slider
 * positions, so they preview a choice before it is stored. Applying writes the slider values and
 * then has the main menu pass the rendering ones on. Some sliders hold an index into a table of
 * steps, while the settings hold the value found there, so both directions go through the step
 * tables.
 */
#include "game/frontend/MenuCustomSetting.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/frontend/MainMenuCs.h"
#include "game/frontend/MenuSettingsKeys.h"
#include "game/frontend/MenuTexts.h"
#include "game/frontend/QualityPresets.h"

namespace game {

namespace mkeys = menu_keys;

engine::Settings* MenuCustomSetting::settings() {
  return world().system<engine::Settings>();
}

void MenuCustomSetting::on_first_frame() {
  engine::Settings* s = settings();
  if (!s) return;
  show_vsync(mkeys::read(*s, mkeys::SetVSyncCount) == 1);
  // Unless custom quality is active the sliders stay at their scene positions; vertical sync is
  // shown either way because it is a setting of its own.
  if (mkeys::read(*s, mkeys::CustomQuality) != 1) return;
  // A stored value that is no step of its slider leaves the slider where the scene put it.
  if (SlidPepolate)
    SlidPepolate->set_value_quietly(static_cast<float>(mkeys::read(*s, mkeys::MaxAI)));
  if (auto i = step_of(kRenderDisSteps, mkeys::read(*s, mkeys::RenderDis)); i && SlidDisRend)
    SlidDisRend->set_value_quietly(static_cast<float>(*i));
  if (auto i = step_of(kLodSteps, mkeys::read(*s, mkeys::MaxDisLOD)); i && SlidLOD)
    SlidLOD->set_value_quietly(static_cast<float>(*i));
  if (SlidAntiAn)
    SlidAntiAn->set_value_quietly(static_cast<float>(mkeys::read(*s, mkeys::SetAntiAnalaysing)));
  if (auto i = step_of(kTextureSteps, mkeys::read(*s, mkeys::SetTextureQuality)); i && SlidTextuers)
    SlidTextuers->set_value_quietly(static_cast<float>(*i));
}

void MenuCustomSetting::on_frame() {
  engine::Settings* s = settings();
  const bool en = s && mkeys::english(*s);
  // Skips a label that is missing or beyond the list, so the scene may supply fewer than five.
  // Positions are fixed by the indices passed below.
  auto show = [&](size_t i, const std::string& text) {
    if (i < TxtSlidValues.size() && TxtSlidValues[i]) TxtSlidValues[i]->text = text;
  };
  if (SlidPepolate) show(0, std::to_string(std::lround(SlidPepolate->value())));
  if (SlidDisRend)
    show(1, std::to_string(step_value(kRenderDisSteps, SlidDisRend->value())) + " m");
  if (SlidLOD) {
    char factor[16];
    // The %g format drops trailing zeros, so 1.5 reads x1.5 and 2 reads x2.
    std::snprintf(factor, sizeof factor, "x%g", step_value(kLodSteps, SlidLOD->value()));
    show(2, factor);
  }
  if (SlidAntiAn) show(3, on_off_text(std::lround(SlidAntiAn->value()) == 1, en));
  if (SlidTextuers) {
    // Each mipmap level skipped halves the texture's size.
    show(4, "1/" + std::to_string(1 << step_value(kTextureSteps, SlidTextuers->value())));
  }
}

void MenuCustomSetting::show_vsync(bool on) {
  if (auto* render = world().system<engine::RenderSystem>()) render->set_vsync_count(on ? 1 : 0);
  engine::Settings* s = settings();
  if (TxtContRend) TxtContRend->text = on_off_text(on, s && mkeys::english(*s));
}

void MenuCustomSetting::BtnSetRendCont() {
  engine::Settings* s = settings();
  if (!s) return;
  const bool was_on = mkeys::read(*s, mkeys::SetVSyncCount) != 0;
  // Stored before the main menu refreshes, because RefreshVSyncLabel() reads the setting back.
  mkeys::write(*s, mkeys::SetVSyncCount, was_on ? 0 : 1);
  show_vsync(!was_on);
  if (MainMenuCsSc) MainMenuCsSc->RefreshVSyncLabel();
}

// A missing slider leaves its stored value alone. All writes come before SetCustomInfos(), which
// reads the rendering values from the settings and marks custom quality as active.
void MenuCustomSetting::BtnSetCustomInos() {
  engine::Settings* s = settings();
  if (!s) return;
  if (SlidPepolate)
    mkeys::write(*s, mkeys::MaxAI, static_cast<int>(std::lround(SlidPepolate->value())));
  if (SlidDisRend)
    mkeys::write(*s, mkeys::RenderDis, step_value(kRenderDisSteps, SlidDisRend->value()));
  if (SlidLOD) mkeys::write(*s, mkeys::MaxDisLOD, step_value(kLodSteps, SlidLOD->value()));
  if (SlidAntiAn) {
    const long aa = std::lround(SlidAntiAn->value());
    // Only 0 and 1 are stored; a slider rounding to anything else keeps the earlier choice.
    if (aa == 0 || aa == 1) mkeys::write(*s, mkeys::SetAntiAnalaysing, static_cast<int>(aa));
  }
  if (SlidTextuers)
    mkeys::write(*s, mkeys::SetTextureQuality, step_value(kTextureSteps, SlidTextuers->value()));
  if (MainMenuCsSc) MainMenuCsSc->SetCustomInfos();
}

void MenuCustomSetting::list_fields(engine::FieldList& f) {
  f.add("MainMenuCsSc", MainMenuCsSc);
  f.add("SlidPepolate", SlidPepolate);
  f.add("SlidDisRend", SlidDisRend);
  f.add("SlidLOD", SlidLOD);
  f.add("SlidAntiAn", SlidAntiAn);
  f.add("SlidTextuers", SlidTextuers);
  f.add("TxtContRend", TxtContRend);
  // The order of this list matters: on_frame() fills 0 from SlidPepolate, 1 from SlidDisRend, 2
  // from SlidLOD, 3 from SlidAntiAn and 4 from SlidTextuers.
  f.add("TxtSlidValues", TxtSlidValues);
}

void MenuCustomSetting::list_methods(engine::MethodList& m) {
  m.add("BtnSetRendCont", [this] { BtnSetRendCont(); });
  m.add("BtnSetCustomInos", [this] { BtnSetCustomInos(); });
}

}  // namespace game
