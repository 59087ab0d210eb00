#pragma once
// The full-screen black panel that fades the picture in and out: at a level
// start, on death, arrest or a failed mission, and in and out of the water.
// The screen starts black; the behaviour is switched on while a fade runs and
// switches itself off when the panel is clear or opaque.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class UiImage;
}

namespace game {

class ScreenFade : public engine::Behaviour {
  ENGINE_COMPONENT(ScreenFade)
 public:
  float SpeedFade = 0.3f;                 // alpha per second of the running fade
  bool FadeingIn = false;                 // the picture is coming in (the panel clears)
  bool FadeingOut = false;                // the picture is going out (the panel darkens)
  engine::Ref<engine::UiImage> Panel;     // the panel's image, taken at start
  engine::Color getNowColor{0, 0, 0, 1};  // the panel's colour now
  engine::Color Black{0, 0, 0, 1};        // opaque black

  void SetFadeIn();
  void SetFadeOut();
  // Opaque black at once, no fade running.
  void SetOut();

  void on_create() override;
  void on_frame() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  void find_panel();
  void show(float alpha);
};

}  // namespace game
