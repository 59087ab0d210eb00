#pragma once
// A sign board whose lit pattern scrolls (or flips between two places) while
// it is on screen.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Material;
}

namespace game {

class Tablo_Lights_Move : public engine::Behaviour {
  ENGINE_COMPONENT(Tablo_Lights_Move)
 public:
  std::shared_ptr<engine::Material> Mtl;
  std::string MtlTyp = "_LightMap";  // the texture that moves
  float OffsetSpeed = 0.1f;          // texture units per second
  float Offset = 0;
  bool Offset_X = true;    // move along x, else y
  bool PingPongi = false;  // flip between Offset1 and Offset2
  float Offset1 = 0, Offset2 = 0.5f;
  bool AtuGetMat = true;  // take the own renderer's material at start
  float TimeReset = 1;    // seconds at each place when flipping
  float Timer = 0;
  bool ActiveCod = false;

  void on_create() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void after_frame() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
