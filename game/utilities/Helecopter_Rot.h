#pragma once
// Spins its object at a steady rate about its own axes (rotors, fans, signs).
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

class Helecopter_Rot : public engine::Behaviour {
  ENGINE_COMPONENT(Helecopter_Rot)
 public:
  std::vector<float> RotAngls{0, 0, 0};  // degrees per second about x, y, z

  void on_frame() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
