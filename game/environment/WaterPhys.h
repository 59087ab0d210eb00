#pragma once
// Keeps a body afloat: below `WaterLevel` it is lifted, more the deeper it
// is (full lift `FloatTreshold` metres down), its rise and fall damped, and a
// steady extra push (`downeForce`, negative: down) sets how low it rides.
// Added at run time by the water to what falls in.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class RigidBody;
}

namespace game {

class WaterPhys : public engine::Behaviour {
  ENGINE_COMPONENT(WaterPhys)
 public:
  float WaterLevel = 0;               // metres: the height the lift is measured from
  float FloatTreshold = 2;            // metres below it at which the lift is full
  float WaterDensity = 0.125f;        // seconds per metre: how much vertical speed damps the lift
  float downeForce = 4;               // m/s²: extra vertical push per unit mass (negative: down)
  float forceFactor = 0;              // run: the lift's share this step
  engine::Vec3 floatForce{0, 0, 0};   // run: the force applied this step, newtons
  engine::Ref<engine::RigidBody> rb;  // the body kept afloat (taken from the object when empty)

  // The force on a body of `mass` at `height` rising at `vertical_speed` under `gravity`;
  // zero above the water's reach.
  engine::Vec3 buoyancy(float height, float vertical_speed, float mass, engine::Vec3 gravity);

  void on_create() override;
  void on_physics_step() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
