#pragma once
// A light that costs nothing off screen: dark while its object is unseen, it
// fades up when seen.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Light;
}

namespace game {

class LightDistanceDisable : public engine::Behaviour {
  ENGINE_COMPONENT(LightDistanceDisable)
 public:
  engine::Ref<engine::Light> LightObj;
  float getStartintensity = 8;  // the strength it fades up to

  void on_first_frame() override;
  void on_frame() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void list_fields(engine::FieldList& f) override;

 private:
  engine::Light* light();
  bool seen_ = false;
};

}  // namespace game
