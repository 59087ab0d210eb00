#pragma once
// A street lamp's head: while it is on screen it waits in its family's pool
// for a light, and holds one until it leaves the view.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class LighingPoolingObj;

class LightPosInfos : public engine::Behaviour {
  ENGINE_COMPONENT(LightPosInfos)
 public:
  engine::Ref<LighingPoolingObj> LighingPoolingObjSc;  // its family's pool
  bool BetonTowers = true;  // a concrete tower (pool "LightPooling"), else a metal post
  bool InActive = false;    // waiting in the pool's list
  engine::Ref<engine::SceneObject> GetLightThisPoint;  // the light placed here, if any

  void on_first_frame() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void list_fields(engine::FieldList& f) override;

 private:
  LighingPoolingObj* pool();
};

}  // namespace game
