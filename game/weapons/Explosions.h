#pragma once
// A car's explosion: armed with a fuse by the car's damage, it goes off with
// its flash and bang, wrecks the car, and for an instant a large sphere round
// it kills or hurts the player, kills pedestrians and officers, throws loose
// bodies and sets off or damages other cars.
#include <set>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class ParticleSystem;
class RigidBody;
class SphereCollider;
}  // namespace engine

namespace game {

class CarDamagedBones;
class CarsInfoController;
class Player;

class Explosions : public engine::Behaviour {
  ENGINE_COMPONENT(Explosions)
 public:
  float TimeExplosion = -1;  // seconds until it goes off; 0 at once; negative never by timer
  engine::Ref<engine::ParticleSystem> ExploParticle;     // the flash and the fire ball
  engine::Ref<CarsInfoController> CarsInfoControllerSc;  // the car that explodes
  float TimerEx = 0;                                     // seconds since armed
  bool NowExpl = false;                                  // the blast is on
  bool ExplosionDowne = false;                           // the car has been wrecked
  engine::Ref<engine::SphereCollider> ExplosionMoj;      // the blast sphere
  engine::Ref<engine::RigidBody> getOtherRbForce;        // the body thrown last
  float HealthDec = 0;                                   // the last damage worked out
  engine::Ref<Player> PlayerSc;                          // the player, once blasted
  float HitPower = 0;                                    // m/s of the last knock

  // Sets it off: the effect, the sound, the wreck and the blast sphere.
  void Explos();

  void on_first_frame() override;
  void on_physics_step() override;
  void on_contact_begin(const engine::Contact& c) override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  void blast_player(Player& player);
  void blast_car(CarDamagedBones& car);
  void throw_body(engine::RigidBody* body);
  bool owns(engine::SceneObject& o);
  // Each body, person and car takes the blast once, however many colliders it has.
  std::set<const void*> blasted_;
  float blast_time_ = 0;  // seconds since it went off
};

}  // namespace game
