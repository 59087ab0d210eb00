#pragma once
// A city pedestrian: a passer-by walking the walk graph, a street worker at
// work, a pooled driver seated in a traffic car, or a taxi passenger. It
// moves by its animation (root motion through its capsule controller) and
// only steers by turning; it idles, works, watches crash damage, runs over to
// look at a dead body, startles at vehicles, flees and panics, and parks
// itself with the population manager when no camera sees it and it is far.
// Punched, it fights back or runs; shot or run over, it is hurt, knocked down
// or killed, and a killed one leaves its body in the street.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace game {

class AiControl;

class AIPepolCity : public engine::Behaviour {
  ENGINE_COMPONENT(AIPepolCity)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  int Health = 100;              // hit points
  std::string Jobs;              // a street worker's job ("Laboi" road works, "Jaro" sweeping)
  bool Police = false;           // a police officer walking as a pedestrian
  bool ActivePoliceMod = false;  // all pedestrian logic off
  bool UseForDrivers = false;    // belongs to the manager's driver pool
  bool CarDrivering = false;     // seated as a driver
  bool Passenger = false;        // a taxi passenger
  ObjRef GetTargetTaxi;          // the taxi a passenger waits for
  ObjRef CarDrivingObj;          // the car it drives or is leaving
  ObjRef NextPath;               // the walk point it walks toward
  ObjRef LastPoint;              // the walk point it came from
  ObjRef ThisPath;               // the walk point it passed last
  engine::Ref<engine::Animator> Anim;                         // its animator
  std::shared_ptr<engine::AnimatorController> AnimPepDriver;  // controller while seated
  std::string AnimPepDriverName;  // that controller by name (scene files)
  float Speed = 4;                // turning base: rotatevalue = Speed * 0.5
  ObjRef PlayerCam;               // the main camera
  ObjRef Player;                  // the player
  ObjRef AIControlObj;            // the population object
  ObjRef DeadObj;                 // template of a separate dead body to leave behind (may be empty)
  ObjRef DeadPos;                 // where that dead body is placed
  ObjRef BoneHead;                // the head bone
  ObjRef BonePelvis;     // the pelvis bone: where onlookers and the ambulance go to the body
  ObjRef TargetLooking;  // what the head looks at
  engine::Ref<engine::AudioSource> SoundSrc;                     // voice
  std::vector<std::shared_ptr<engine::AudioClip>> SoundFarar;    // flight cries
  std::vector<std::shared_ptr<engine::AudioClip>> SoundVahshat;  // panic cries
  float MaxDis = 160;             // metres from the camera beyond which, unseen, it parks
  float setSpeedAnimWalk = 0.4f;  // walk pace, drawn at start in [0.35, 0.5]
  float setSpeedAnimRun = 0.9f;   // run pace, drawn at start in [0.85, 1]
  bool Farar = false;             // fleeing
  bool Visible = false;           // a camera sees it
  engine::Ref<engine::CharacterController> crc;  // its body
  std::vector<ObjRef> GetPoints;       // candidate next points from the walk point just reached
  std::string GetAction = "Walking";   // "Walking", "Idle" or "WatchHitPoint"
  engine::Ref<AiControl> aiControlSc;  // the population manager
  bool DestroyThisDeactive = false;    // destroy instead of parking
  float GetSpeed = 0;                  // Speed at start
  bool InWorking = false;              // a street worker at work
  float rotatevalue = 2;               // turning rate
  bool HitWall = false;                // walked into a building
  bool EnterCarPassenger = false;      // the passenger is close enough to board
  std::shared_ptr<engine::AudioClip> WorkingSound;  // work sound
  ObjRef WorkingTools;                              // tools shown while working
  ObjRef GetDoorPos;                                // the car door it gets out through
  bool ExitOfCar = true;                            // on foot
  ObjRef GetCarDoorMainBone;                        // the door hinge to open while getting out
  bool lDoor = false;                               // gets out on the left
  ObjRef LastCarDrivingObj;                         // the car it left last
  bool ExitTheft = false;                           // being pulled out by the player
  ObjRef CarDmgPoint;                               // the damaged spot of its car to look at
  int rndCherlik = 0;                               // drawn inspect animation, 1 to 6
  int MaxStepActive = 10;                           // parkings before it is destroyed
  int curentActive = 0;                             // parkings so far
  ObjRef GetTarget;                                 // the vehicle that frightened it last
  float targetSpeed = 0;                            // km/h: that vehicle's speed
  bool ActiveCollsExit = false;                     // second step of getting out of a car
  ObjRef TargerAttack;                              // the one it fights
  bool Vahshat = false;                             // panic
  ObjRef FozoliObj;                                 // the dead body it goes to look at
  bool FozoloActive = false;                        // walking over to the body
  bool Endfozoli = true;                            // no onlooking pending
  float FozoliDis = 80;                  // metres: bodies farther than this are not approached
  float FozoliDisEnd = 3;                // metres: stop this close to the body
  ObjRef TargetFararObj;                 // what it flees from
  bool lookinver = false;                // turning away from a nearby threat
  float waitForNextVahshatSound = 0;     // seconds until the next panic cry
  float tiemerVahshatSound = 0;          // seconds since the last panic cry
  engine::Vec3 moveVector{0, 0, 0};      // m/s accumulated fall velocity
  float maxAngleLookHead = 55;           // degrees
  engine::Vec3 HeadBoneOffset{0, 0, 0};  // degrees applied after the head looks at a target
  int rndNextPath = 0;                   // drawn next-point index
  bool GoToCar = false;                  // walking to a car to board it
  engine::Ref<engine::Behaviour> H_AI_EnterCarsSc;  // the boarding behaviour while it runs
  engine::Ref<engine::Behaviour> H_AI_ExitCarsSc;   // the alighting behaviour while it runs
  ObjRef CarChairPosObj;                            // the seat it occupies
  bool SitInCar = false;                            // seated as a passenger
  ObjRef TaxiDestination;                           // the passenger's destination stop
  bool dead = false;                                // died
  float timerAttack = 0;                            // seconds since the last punch thrown
  float RndTimeAttack = 0;  // seconds to wait for the next punch; 0 = draw again
  int GetPounchLevel = 1;   // hit reaction to play
  int rndActionAttack = 0;  // reaction to being punched: 0 not drawn, 1 fight back, 2 flee
  bool GetBulet = false;    // a bullet reaction animation is pending
  ObjRef GetShooterObj;     // the player, when the player's shot hit it
  ObjRef GetDeadObj;        // the dead body it left
  engine::Ref<engine::RigidBody> RR;        // body added while knocked down or dead
  ObjRef CarHit;                            // the vehicle that hit it
  int excount = 0;                          // death steps run; the one-time work runs at the first
  engine::Ref<engine::SceneObject> raypos;  // origin of the hit-confirmation ray (chest height)
  float RayLength = 0.8f;                   // metres: length of the hit-confirmation ray
  engine::LayerMask LyHit;                  // layers the hit-confirmation ray can hit
  ObjRef GetHitOther;                       // the vehicle that last entered the body volume
  std::vector<ObjRef> ListHitOtherRb;       // moving bodies in contact: knock-down candidates
  bool SetLayerAgain = false;               // getting up after a knock-down
  bool HitCar = false;                      // knocked down
  float SpeedHitCar = 0;                    // km/h: speed of the body that hit it
  float timerStand = 0;                     // seconds since the contact list emptied
  engine::Ref<engine::CapsuleCollider> CP;  // collider added while knocked down or dead
  ObjRef Zareb;                             // the killer ("zareb": the one who struck)
  std::vector<float> MaxMinTimeAttack{0.8f, 1.6f};  // seconds: shortest and longest punch wait
  std::vector<ObjRef> PounchBones;  // fist trigger objects, by the punch level thrown next - 1
  int PunchLevel = 1;               // next punch animation, 1 or 2

  // ---- Operations ------------------------------------------------------------------
  void Drivering();
  // A pool driver taken back off the street sits down again, with no street business left.
  void seat_again();
  void OpenDoorCar();
  void ExitCar();
  void Deactive();
  void PepoleActive();
  void fozoli();
  void fararing();
  void CheakGrounded();
  void LookingTargets();
  void SelectNextPaths();
  void EnterCar(engine::SceneObject* GetCarObj, bool PikupThisActorItem);
  void ExitCarPassenger(engine::SceneObject* GetCarObj, bool DontCloseDoor,
                        bool ExitCarThisActorItem, engine::SceneObject* ExitLocation);
  void MoveRb();
  void Idleing();
  void Working();
  void GoToHitPoint();
  // ---- Fights, hits and death (game/population/AIPepolCombat.cpp) -----------------
  // A fist of `GetTargetAttac` landed; `HitPounchNum` is the blow's number.
  void RndSelectAttackOrFarar(engine::SceneObject* GetTargetAttac, int HitPounchNum);
  // A shot of `ShooterObj`'s weapon hit the body.
  void GetBullet(engine::SceneObject* ShooterObj);
  // Takes `GetTargerAttack` as the one to fight.
  void ActiveActionWar(engine::SceneObject* GetTargerAttack);
  // The fight step, every frame: close in, then punch at random waits.
  void ActionWar();
  // Stops fighting and onlooking.
  void CanselAttack();
  // The vehicle-hit step, every frame on foot: knocked down by what moves into it.
  void CheakListRbHit();
  void HitCarEffect();
  void EndHitCarEffect();
  // The death step: the body, the killer, the report to the manager.
  void Dead();

  void on_first_frame() override;
  void after_frame() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_trigger_exit(const engine::TriggerEvent& e) override;
  void on_contact_begin(const engine::Contact& c) override;
  void on_controller_hit(const engine::ControllerHit& hit) override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

  engine::Animator* anim() const { return Anim.get(); }
  // What a collider moves with: its body's object (a car parked in a city part hangs
  // below the part), else the top of its hierarchy.
  static engine::SceneObject* mover_of(const engine::Collider& c);
  AiControl* manager();

 private:
  void find_partners();
  void reset_animation();
  void turn_toward(engine::Vec3 target, float factor);
  void frightened_by(engine::SceneObject* vehicle);
  void set_collider(bool on);
  void play_voice(const std::vector<std::shared_ptr<engine::AudioClip>>& clips, bool one_shot);
  void GetHit();
  void end_anims(engine::Animator* a);
  void moves_played(engine::Animator& a);
  // Whether this enter or exit came through the body's own hit volume.
  bool from_hit_volume(const engine::TriggerEvent& e) const;
  float flight_heading(engine::SceneObject& threat) const;
  static bool on_foot(const engine::SceneObject& o);  // a person, not a vehicle
  bool running_from_someone() const;
  float pace() const;
  void hit_volume_enter(const engine::Collider& other);
  void hit_volume_exit(const engine::Collider& other);
  void knock_check(engine::SceneObject& entry, size_t& i);
  void fists_off();
  void add_lying_body();
  bool dead_body_left();
  void name_killer();
  void report_death();
  bool start_done_ = false;
  ObjRef last_striker_;  // who landed the latest blow or shot, until a vehicle hits it
  ObjRef last_bullet_;   // the physical bullet that hit it last
  // The solid colliders inside the body volume: a car leaves it when the last of its parts has.
  std::vector<engine::Ref<engine::Collider>> in_hit_volume_;
  bool exit_raised_ = false;  // getting out: raised out of the seat already
};

}  // namespace game
