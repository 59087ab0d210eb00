#pragma once
// The sky box's tint follows the sun: each call moves "_Tint" a step toward
// the phase's colour, faster the longer the blend has run.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Material;
}

namespace game {

class CubeSkyControl_Cs : public engine::Behaviour {
  ENGINE_COMPONENT(CubeSkyControl_Cs)
 public:
  float OffsetSpeed = 0.1f;
  float NightSpeed = 0.0004f;  // factor per second of blend toward the night tint
  float SpeedCountL = 0;       // seconds the current tint blend has run
  engine::Color AfternonColor{1, 0.75f, 0.55f, 1};
  engine::Color DayColor{1, 1, 1, 1};
  engine::Color NightColor{0.08f, 0.1f, 0.2f, 1};
  engine::Color NowSkyColor{1, 1, 1, 1};
  bool DayBool = true;
  // The sky box whose "_Tint" is blended; null: the render settings' sky.
  std::shared_ptr<engine::Material> Sky;

  void Day();
  void Night();
  void afternon();
  void list_fields(engine::FieldList& f) override;

 private:
  engine::Material* sky() const;
  void step_toward(engine::Color target, float factor);
};

}  // namespace game
