#pragma once
// A car's body damage, on the car root. What the car hits, and what hits it,
// dents the body: the deformation bones near the contact move in, and each
// dented bone costs health. Below 30 the engine smokes; below 10 the car
// burns and explodes 12 seconds later (or at once on the next hard knock).
//
// Bones: each "DmgBone.N" stands in a socket whose +z points into the body
// and whose scale is 0.01, so a bone moves in centimetres: a hit's power
// reads as centimetres of dent, and the bone's local z is how deep it is in.
// The bone's own +y points inward too.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class CarController;
class Explosions;

class CarDamagedBones : public engine::Behaviour {
  ENGINE_COMPONENT(CarDamagedBones)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  ObjList Bones;       // deformation bones
  float Health = 100;  // the car's health
  // The car's own effects once made: 0 smoke, 1 fire, 2 explosion.
  std::vector<engine::Ref<engine::ParticleSystem>> ParticlesDmg{3};
  float DisNeed = 1.2f;               // metres: bones this near a contact are dented
  engine::Vec3 GetPointHit{0, 0, 0};  // the last contact point
  float ResistanceBody = 0.5f;        // m/s of contact speed per point of hit power
  float MinDmgPower = 30;             // hit power above which a door swings loose
  float MaxDmgBones = 40;             // local z beyond which a bone is dented no more
  float MaxHitPower = 15;             // largest dent of one hit (bone units)
  float HitPower = 0;                 // the last hit's power
  float RndX = 0.05f;                 // sideways scatter bounds of a dent (bone units)
  float RndZ = 0.3f;
  bool Player = false;                          // the player drives the car
  ObjRef carContollerPlayer;                    // the cars object (tag "CarsController")
  engine::Ref<CarController> carControlScript;  // its driving model; effect templates on it
  std::vector<engine::Vec3> fristPosBones;      // bones' local positions at start
  float findRndX = 0;                           // scatter drawn for the last dent
  float findRndZ = 0;
  ObjRef HitSparcSounds;                                      // crash spark-and-sound template
  std::vector<std::shared_ptr<engine::AudioClip>> HitSounds;  // crash clips
  bool hitBullet = false;                                     // the last contact was a bullet
  engine::LayerMask IngoreLy{0};         // contacts with objects on these layers do nothing
  engine::Ref<Explosions> ExplosionsSc;  // the pending explosion's behaviour
  ObjRef GetInstExplo;                   // the explosion object, once made
  bool Visible = false;                  // on screen: only then does a contact dent

  // Takes one dented bone's share of health and lights the smoke or the fire.
  void HealthCounter();
  // The car catches fire and explodes `SetTime` seconds later.
  void SetExplosion(float SetTime);
  // Arms the explosion: it goes off `SetExTime` seconds later (0: at once).
  void ExplosionCar(float SetExTime);
  // Makes effect `Index` (0 smoke, 1 fire, 2 explosion) if need be and plays it.
  void PlayParticle(int Index);
  // Local position of the fire: over the bonnet, ahead of the driver.
  engine::Vec3 PosInstFireSmook() const;
  // A repair: full health, bones, parts and doors back, effects out.
  void Reset();

  void on_create() override;
  void on_first_frame() override;
  void after_frame() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void on_contact_begin(const engine::Contact& c) override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  void find_cars_object();
  void record_bones();
  bool ignores(const engine::Contact& c) const;
  void dent(const engine::Contact& c);
  void dent_bone(engine::SceneObject& bone);
  void crash_effect(const engine::Contact& c);
  engine::ParticleSystem* effect(int index, engine::Vec3 local);
  bool recorded_ = false;
  const engine::SceneObject* last_hit_by_ = nullptr;  // what the car last hit, and when
  double last_hit_at_ = -1;
};

}  // namespace game
