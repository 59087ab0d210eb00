/*
 * Moves the panel's alpha towards 0 or 1 by SpeedFade per second. SetFadeIn and SetFadeOut choose
 * the direction and enable the behaviour; on_frame then steps the colour through show and disables
 * the behaviour at the end. The two direction flags exclude each other, so a new request replaces
 * a running fade.
 */
#include "game/frontend/ScreenFade.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"

namespace game {

void ScreenFade::on_create() {
  find_panel();
  Black = {0, 0, 0, 1};
  getNowColor = Black;
  if (Panel) Panel->color = Black;
}

void ScreenFade::find_panel() {
  if (!Panel) Panel = object().get_component<engine::UiImage>();
}

void ScreenFade::SetFadeIn() {
  find_panel();
  // Starting from the current alpha lets a fade turn round midway without a jump.
  if (Panel) getNowColor = Panel->color;  // from wherever the panel stands
  set_enabled(true);
  FadeingIn = true;
  FadeingOut = false;
}

void ScreenFade::SetFadeOut() {
  find_panel();
  if (Panel) getNowColor = Panel->color;
  set_enabled(true);
  FadeingOut = true;
  FadeingIn = false;
}

void ScreenFade::SetOut() {
  find_panel();
  FadeingIn = FadeingOut = false;
  getNowColor = Black;
  if (Panel) Panel->color = Black;
}

void ScreenFade::on_frame() {
  const float step = SpeedFade * dt();
  if (FadeingIn) {
    // At the default speed of 0.3 a full fade takes about 3.3 seconds. show clamps the alpha, so
    // the end tests are met exactly at 0 and 1.
    show(getNowColor.a - step);
    if (getNowColor.a <= 0) {
      FadeingIn = false;
      set_enabled(false);
    }
  } else if (FadeingOut) {
    show(getNowColor.a + step);
    if (getNowColor.a >= 1) {
      FadeingOut = false;
      set_enabled(false);
    }
  } else {
    set_enabled(false);
  }
}

void ScreenFade::show(float alpha) {
  getNowColor.a = std::clamp(alpha, 0.0f, 1.0f);
  if (Panel) Panel->color = getNowColor;
}

void ScreenFade::list_fields(engine::FieldList& f) {
  f.add("SpeedFade", SpeedFade);
  f.add("FadeingIn", FadeingIn);
  f.add("FadeingOut", FadeingOut);
  f.add("getNowColor", getNowColor);
  f.add("Black", Black);
}

void ScreenFade::list_methods(engine::MethodList& m) {
  m.add("SetFadeIn", [this] { SetFadeIn(); });
  m.add("SetFadeOut", [this] { SetFadeOut(); });
  m.add("SetOut", [this] { SetOut(); });
}

}  // namespace game
