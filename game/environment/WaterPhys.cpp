#include "game/environment/WaterPhys.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace game {
namespace {

constexpr float kLiftAboveCentre = 0.5f;  // metres
constexpr float kTurnDamping = 1.5f;      // per second

}  // namespace

void WaterPhys::on_create() {
  if (!rb) rb = object().get_component<engine::RigidBody>();
}

engine::Vec3 WaterPhys::buoyancy(float height, float vertical_speed, float mass,
                                 engine::Vec3 gravity) {
  forceFactor = 1 - (height - WaterLevel) / FloatTreshold;
  if (forceFactor <= 0) return {0, 0, 0};
  return -gravity * mass * (forceFactor - vertical_speed * WaterDensity) +
         engine::Vec3(0, downeForce * mass, 0);
}

// Forces go in per physics step, so the lift is the same whatever the frame rate.
void WaterPhys::on_physics_step() {
  engine::RigidBody* body = rb.get();
  if (!body || body->is_kinematic()) return;
  auto* physics = world().system<engine::PhysicsWorld>();
  const engine::Vec3 gravity = physics ? physics->gravity() : engine::Vec3(0, -9.81f, 0);
  floatForce = buoyancy(object().position().y, body->velocity().y, body->mass(), gravity);
  if (forceFactor <= 0) return;
  // The lift acts a little above the centre of mass, on the body's own up, so what
  // floats turns back upright instead of settling upside down; the water slows its turning.
  const engine::Vec3 at = body->world_center_of_mass() + object().up() * kLiftAboveCentre;
  body->add_force_at_position(floatForce, at);
  body->add_torque(-body->angular_velocity() * kTurnDamping, engine::ForceMode::Acceleration);
}

void WaterPhys::list_fields(engine::FieldList& f) {
  f.add("WaterLevel", WaterLevel);
  f.add("FloatTreshold", FloatTreshold);
  f.add("WaterDensity", WaterDensity);
  f.add("downeForce", downeForce);
  f.add("forceFactor", forceFactor);
  f.add("floatForce", floatForce);
  f.add("rb", rb);
}

}  // namespace game
