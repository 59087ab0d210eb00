#pragma once
// A piece of scenery (a barrier, a rail) that the player's car pushes in when
// it drives into it: the faster the car, the farther, up to a most per hit,
// until the piece has gone in as far as it goes. The piece stands with its
// own y axis along its parent's -z, the way it is pushed, so it goes in as
// its local z falls to MaxDamaged.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

class CarController;

class GetHitCars : public engine::Behaviour {
  ENGINE_COMPONENT(GetHitCars)
 public:
  int NeedHitPower = 20;        // km/h: slower cars do nothing
  int GetCarSpeed = 0;          // km/h of the last car
  float MaxDamaged = 0;         // local z at which the piece has gone in all the way
  float HitPower = 0;           // metres of the last push
  float MaxHitPower = 1.2f;     // metres a push is at most
  engine::Vec3 GetFristPos{0};  // local position at start

  // km/h per step of the push: 0.2 m below it, a metre more for each whole step.
  static constexpr int kSpeedStep = 90;

  // Back where it stood.
  void Reset();

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;

 private:
  const CarController* driving_model_of(const engine::SceneObject& car) const;
  bool started_ = false;
};

}  // namespace game
