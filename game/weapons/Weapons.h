#pragma once
// A weapon: in a hand (the player's, an officer's, an armed actor's) or lying
// in the street as a pickup. A shot is an instant ray from the muzzle along
// its forward axis; what it hits is the victim's business, reached by tag.
// The rate of fire is bounded both by the wait between shots and by the shot
// sound: the gun's one source plays the shot, reload and pickup clips, and no
// shot goes off while it plays.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
struct RaycastHit;
}  // namespace engine

namespace game {

class WeaponsList;

class Weapons : public engine::Behaviour {
  ENGINE_COMPONENT(Weapons)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  bool PickupGun = false;          // lies in the world to be picked up
  int GunID = 0;                   // weapon slot (index into WeaponsList.WeaponsLists)
  float MaxDis = 100;              // metres a shot reaches
  engine::LayerMask LyHit;         // layers a shot can hit
  float WhiteForNextShoot = 0.4f;  // seconds at least between shots
  bool LimitedBullets = true;      // count ammunition (only for the player)
  int NumBullet = 12;              // magazine size
  int BulletsInGun = 12;           // rounds in the magazine
  int AllBullets = 0;              // spare rounds
  int CurrentShootBullets = 0;     // trigger pulls that took a round since the last reload
  ObjRef ExitPoint;                // the muzzle: shots go along its forward axis
  engine::Ref<engine::ParticleSystem> MuzzleFlash;
  engine::Ref<engine::AudioSource> GunSound;  // plays the shot, reload and pickup clips
  std::shared_ptr<engine::AudioClip> ShootSound, ReloadSound, PikupSound;
  float timerShooting = 0;                 // seconds since the last shot, counted while enabled
  ObjRef Spark, Bloods;                    // hit-effect templates: a surface, a body
  bool Reloading = false;                  // a reload is running: no shots
  ObjRef ShooterObj;                       // who fired last
  float SpeedRotate = 2;                   // degrees per second a pickup spins
  bool EndPikup = false;                   // picked up: gone once the pickup sound has ended
  engine::Ref<WeaponsList> WeaponsListSc;  // the player's list, found on pickup

  // Seconds a hit effect lasts when its template sets no removal of its own.
  static constexpr float kEffectSeconds = 1.5f;
  // Seconds a pickup lies in the street before it goes.
  static constexpr float kPickupSeconds = 40;

  // One trigger pull by `GetShooterObj`.
  void Shoot(engine::SceneObject* GetShooterObj);
  // Refills the magazine from the spare rounds (what was left in it is dropped).
  void SetReloading();
  // The player walked into this pickup.
  void PickThis(engine::SceneObject* player);
  // Shots that went off (also those that hit nothing), for the run report.
  int shots_fired() const { return shots_fired_; }

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void after_frame() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;

 private:
  bool shooter_counts_rounds() const;
  void fire_ray();
  void hit(const engine::RaycastHit& h);
  void puncture_tyre(engine::SceneObject& hit_obj, engine::Vec3 point);
  void spawn_effect(const ObjRef& effect, engine::Vec3 at, engine::Quat rotation);
  void update_text();
  void play_clip(const std::shared_ptr<engine::AudioClip>& clip);
  void start_pickup();
  void hide_pickup();

  bool fired_ = false;  // has fired once: until then the wait between shots is over
  int shots_fired_ = 0;
};

}  // namespace game
