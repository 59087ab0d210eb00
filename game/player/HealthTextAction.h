#pragma once
// The pulse of a health display (the number or the bar, one instance on each):
// started by a hit, it swells and shrinks the text and tints text and image
// towards red for MaxTimeAction seconds, then puts them back and switches itself
// off. The player restarts it every frame while health is low, so a low-health
// display pulses without end.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class HealthTextAction : public engine::Behaviour {
  ENGINE_COMPONENT(HealthTextAction)
 public:
  engine::Ref<engine::UiText> TxtHealth;  // the text on the same object, found at start
  engine::Ref<engine::UiImage> Healtbar;  // the image on the same object, found at start
  float Speed = 2;                        // seconds of each half of the pulse (small to big)
  float MaxSize = 0;                      // canvas units: the normal font size, taken at start
  float minSize = 16;                     // canvas units: the smallest font size of the pulse
  engine::Color FristColor{1, 1, 1, 1};   // the normal colour, taken at start
  engine::Color LastColor{1, 0, 0, 1};    // the colour the pulse tints towards
  bool ActiveHealth = false;              // pulsing
  float Timer = 0;                        // seconds since the pulse was (re)started
  float MaxTimeAction = 1.2f;             // seconds a pulse lasts; 0 or less pulses until stopped

  // Starts (or restarts) a pulse.
  void ActiveAction();

  void on_first_frame() override;
  void after_frame() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  void reset();
  void apply(float font_size, engine::Color color);
};

}  // namespace game
