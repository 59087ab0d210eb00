#pragma once
// A blinking sign: while on screen its glow sweeps from one colour to the
// other and back, with its light (if any) flashing in time.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Light;
class Material;
}  // namespace engine

namespace game {

class Lights_On_OFF : public engine::Behaviour {
  ENGINE_COMPONENT(Lights_On_OFF)
 public:
  std::shared_ptr<engine::Material> mtl;
  engine::Color StartColor{1, 0, 0, 1}, EndColor{0, 1, 0, 1};
  bool AtuGetMat = true;  // take the own renderer's material at start
  float Speed = 1;        // seconds of one sweep
  std::string TypColor = "_EmissionColor";
  bool ActiveCod = false;  // on screen and blinking
  engine::Ref<engine::Light> LightObj;

  void on_create() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void after_frame() override;
  void list_fields(engine::FieldList& f) override;

 private:
  float running_ = 0;  // seconds blinking
};

}  // namespace game
