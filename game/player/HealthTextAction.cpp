#include "game/player/HealthTextAction.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace game {

namespace {

constexpr float kSwellAboveNormal = 2;  // canvas units the pulse grows the text past its size

}  // namespace

void HealthTextAction::on_first_frame() {
  TxtHealth = object().get_component<engine::UiText>();
  Healtbar = object().get_component<engine::UiImage>();
  if (TxtHealth) {
    MaxSize = TxtHealth->font_size;
    FristColor = TxtHealth->color;
  } else if (Healtbar) {
    // A bar has no text: its own colour is the one to come back to.
    FristColor = Healtbar->color;
  }
  // Idle until a hit; a pulse asked for before this first frame still runs.
  if (!ActiveHealth) set_enabled(false);
}

void HealthTextAction::ActiveAction() {
  set_enabled(true);
  Timer = 0;
  ActiveHealth = true;
}

void HealthTextAction::after_frame() {
  if (!ActiveHealth) return;
  if (MaxTimeAction > 0) {
    Timer += dt();
    if (Timer >= MaxTimeAction) {
      reset();
      return;
    }
  }
  const float t = Speed > 0 ? engine::ping_pong(time().time, Speed) / Speed : 0;
  apply(engine::lerp(minSize, MaxSize + kSwellAboveNormal, t),
        engine::lerp(FristColor, LastColor, t));
}

void HealthTextAction::reset() {
  apply(MaxSize, FristColor);
  ActiveHealth = false;
  set_enabled(false);
}

void HealthTextAction::apply(float font_size, engine::Color color) {
  if (TxtHealth) {
    TxtHealth->font_size = static_cast<float>(engine::round_half_even(font_size));
    TxtHealth->color = color;
  }
  if (Healtbar) Healtbar->color = color;
}

void HealthTextAction::list_fields(engine::FieldList& f) {
  // TxtHealth and Healtbar are found at start on the object itself (one of them stays empty).
  f.add("Speed", Speed);
  f.add("MaxSize", MaxSize);
  f.add("minSize", minSize);
  f.add("FristColor", FristColor);
  f.add("LastColor", LastColor);
  f.add("ActiveHealth", ActiveHealth);
  f.add("Timer", Timer);
  f.add("MaxTimeAction", MaxTimeAction);
}

void HealthTextAction::list_methods(engine::MethodList& m) {
  m.add("ActiveAction", [this] { ActiveAction(); });
}

}  // namespace game
