#pragma once
// A fixed screen size for slow phones (1024 x 576 by default) and the way back
// to the size the game started with.
#include "engine/core/Behaviour.h"

namespace game {

class SetResolutionGame : public engine::Behaviour {
  ENGINE_COMPONENT(SetResolutionGame)
 public:
  int Xx = 1024;              // fixed width, pixels
  int Yy = 576;               // fixed height, pixels
  int XRel = 0, YRel = 0;     // the screen size found at start
  float CameraAspect = 1.6f;  // the main camera's width over height in the fixed mode

  void SetRel();
  void ReserResolution();

  void on_first_frame() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
};

}  // namespace game
