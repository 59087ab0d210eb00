#pragma once
// The player character (tag "Player"): its state flags, health and partners,
// and the one after-every-frame loop that advances every player activity in a
// fixed order. On foot the character is moved by its animation's root motion
// through the capsule controller; code moves the controller only for gravity
// and jumps.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Animator;
class CharacterController;
class CapsuleCollider;
class RigidBody;
class UiButton;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class AiControl;
class GameState;
class FreeCameraPlayer;
class PlayerHelp;
class CarController;
class CarsInfoController;
class PlayerShooting;
class Weapons;

class Player : public engine::Behaviour {
  ENGINE_COMPONENT(Player)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  bool Dead = false;                   // health ran out; the loop then only reports it
  bool Dastgir = false;                // arrested (set by a police officer)
  bool Wanted = false;                 // the player has a wanted level
  int Health = 100;                    // hit points
  ObjRef Weapon;                       // the current weapon object
  engine::Ref<engine::Animator> Anim;  // the character's animator, found at start
  std::string AnimContSet;             // name of the animator controller installed at start
  bool ClimbingTMod = false;           // climbing mode, switched by climbing zones
  engine::Vec3 dirc{0, 0, 0};  // the joystick direction held by PlayerHelp (x side, z forward)
  float GetAnimForward = 0;    // the animator's "Forward" read this frame
  float m_turnAmount = 0;      // radians: turn towards the move direction
  float m_forwardAmount = 0;   // forward part of the move in the character's frame
  ObjRef CarObj;               // the car chosen for entry or being driven
  ObjRef DriverDoor;           // while set, Move keeps the previous turn amount
  float turnSpeed = 0;         // degrees per second, recomputed by Move
  ObjRef CameraPlayer;         // the follow camera rig
  ObjRef PlayerParent;         // the parent to return to when a car entry is cancelled
  engine::Ref<AiControl> AiControlSc;                // the population controller
  engine::Ref<FreeCameraPlayer> CameraPlayerScript;  // the follow camera
  engine::Ref<engine::CharacterController> cc;       // moves and grounds the character
  engine::Ref<engine::Behaviour> MotorControllerSc;  // the motorbike driving model
  engine::Ref<CarController> carControllerScript;    // the car driving model
  float getFtistCCHight = 0;                         // metres: the controller's height at start
  engine::Quat fristRot{1, 0, 0, 0};                 // the character's rotation at start
  std::vector<ObjRef> FootSteps;                     // the two foot objects carrying FootStep
  ObjRef FristFade;                    // a screen-fade object faded in at start (may be empty)
  std::vector<ObjRef> ActorFallowing;  // mission actors that follow the player
  engine::Ref<PlayerShooting> PlayerShootingSc;   // the shooting behaviour on this object
  engine::Ref<GameState> GameStateSc;             // the game state
  bool WaitingFalling = false;                    // gravity is suspended while true (3 s grace)
  bool StopMoveing = false;                       // no finger on the joystick: "Forward" damps to 0
  bool InWater = false;                           // swimming: no gravity, no jumping
  engine::Vec3 moveVector{0, 0, 0};               // m/s: this frame's gravity velocity
  bool Gelhava = false;                           // in the air: the jump has left the ground
  engine::Vec3 moveDirection{0, 0, 0};            // m/s: jump velocity (only y changes)
  float DisOfGround = 0;                          // metres down to the ground this frame
  float MaxDisOfGround = -1;                      // metres: largest ground distance of this fall
  bool InFall = false;                            // falling: ground more than 2 m below
  bool Frist = true;                              // no ground contact yet: falls are not tracked
  float timerWaitingStopFalling = 0;              // seconds spent in the WaitingFalling grace
  bool drivering = false;                         // seated in a car
  bool Motordrivering = false;                    // riding a motorbike
  engine::Ref<engine::UiText> TxtHealth;          // the health text
  engine::Ref<engine::UiImage> Healthbar;         // the health bar, filled to the health
  bool ExitComp = true;                           // no car exit is in progress
  bool Speed = false;                             // run toggle
  bool jump = false;                              // a jump is requested or running
  bool Crouching = false;                         // crouching toggle
  ObjRef SpineBone;                               // the skeleton's spine bone
  bool GetHit = false;                            // a hit flinch is running
  engine::Ref<engine::CapsuleCollider> CapsColl;  // the body's trigger-and-contact collider
  bool PertActive = false;                        // thrown off a motorbike
  engine::Ref<engine::RigidBody> rb, body;        // the character's rigid body, if any
  int GunLevel = 0;                               // weapon class of the drawn weapon
  ObjRef LoadScreen;                              // the loading-screen panel

  // Car entry and exit state read by the loop and by Move.
  bool GoinToCar = false;             // walking to a car door
  bool GoinToMotor = false;           // walking to a motorbike
  bool ExitCarBool_L = false;         // leaving the car by the left door
  bool ExitCarBool_R = false;         // leaving the car by the right door
  bool WaitForExitSarneshin = false;  // passengers get out first
  float timerExit = 0;                // seconds of the running exit
  bool SetExitFast = false;           // a forced exit is running
  bool endLookingDoor = false;        // the line to the door has been checked
  bool endRay = false;                // the door ray has been cast

  // ---- Operations ---------------------------------------------------------------
  void Move(engine::Vec3 move);
  void Jumping();
  void CheakingIsGrounding();
  void ActiveThis(engine::SceneObject* playerPos);
  void DeactiveThis();
  void resetJoy();
  void Fadingin();
  void FadingOut();
  void BtnSpeed();
  void BtnJump();
  void BtnSit();
  void addRb() {}  // kept for the scenes' bindings: it does nothing

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void after_frame() override;

 private:
  void StopMove();
  void gravity();
  void on_foot_block();
  float forward_param() const;
  void damp_forward(float target, float damp_time, float step);
  engine::CharacterController* controller();
  engine::Vec3 world_gravity() const;

  // ---- Health and hit reactions (game/player/PlayerHealth.cpp) -----------------
 public:
  bool pertHit = false;                 // the motorbike throw has just ended: upright next frame
  engine::Vec3 rotBone{0, 0, 0};        // flinch offset added to the spine rotation (z animated)
  engine::Vec3 SpineOffset{0, 0, 10};   // degrees: extra spine turn during the flinch
  bool backPosSpine = false;            // the flinch is returning
  engine::Vec3 pertDirection{0, 0, 0};  // m/s: the throw off the motorbike
  bool Exploing = false;                // flying from an explosion
  float MaxTimerExplo = 0;              // seconds the explosion flight lasts
  float TimerExplo = 0;                 // seconds of explosion flight so far

  // Blows, falls and shots: see the rules at the definition.
  void HealthDesc(int GetPounchNum, int GetHigth, bool punching);
  void GetBullet();
  void GetExploForce(int DecHealth);
  void GetExplosion(bool SetExploPos, float GetTime);
  void Pert();
  void on_contact_begin(const engine::Contact& c) override;
  // Ends the throw off a motorbike where the flying body meets something.
  void on_controller_hit(const engine::ControllerHit& hit) override;

 private:
  void ExplosionEffect();
  void refBoneGetHit();
  void shangolipangoli();
  void low_health_pulse();
  void show_health();  // the number and the bar
  void throw_step();
  void list_health_fields(engine::FieldList& f);
  void list_health_methods(engine::MethodList& m);
  bool thrown_ = false;                                // the controller is shortened for the throw
  engine::Vec3 standing_center_{0, 0, 0};              // the controller's middle before the throw
  engine::Ref<engine::CapsuleCollider> flight_shape_;  // the body's shape in an explosion flight

  // ---- Fighting: fists, kicks and guns (game/player/PlayerCombat.cpp) ------------
 public:
  int GunNum = 0;                           // current weapon slot, 0 = fists
  bool GunUp = false;                       // a firearm is drawn
  int PounchCount = 1;                      // alternates 1, 2 with every punch
  std::vector<ObjRef> PounchBones;          // the fist hit volumes, left and right
  std::vector<ObjRef> LegsBones;            // the kick hit volumes
  std::vector<ObjRef> NormalsBtns;          // on-foot buttons shown outside a fight
  std::vector<ObjRef> CombatBtns;           // fight buttons shown while a melee target is set
  ObjRef GetCombatTarget;                   // a mission actor fighting the player
  ObjRef GetTargetAttack;                   // the melee target
  engine::LayerMask lyAttackPounch;         // layers a target-selection tap can hit
  ObjRef ShootTarget;                       // the shooting target
  engine::Ref<engine::UiButton> BtnShoot;   // the fire button (hidden while unarmed)
  bool GunPunching = false;                 // a gun-butt blow is running
  bool ReloadGun = false;                   // a reload was requested
  engine::Ref<Weapons> ReloadWeaponsSc;     // the weapon being reloaded
  bool inReloading = false;                 // the reload animation is running
  engine::Ref<engine::UiButton> BtnReload;  // the reload button, shown while a gun is drawn

  static constexpr float kMeleeTapRange = 300;   // metres a tap picks a fist-fight target at
  static constexpr float kShootTapRange = 1200;  // metres a tap picks a shooting target at
  static constexpr float kMeleeReach = 5;        // metres: a target farther away ends the fight

  void BtnPunchs(int IndexPounch);
  void AttackPounch(int IndexPounch);
  void BtnLegsHit(int IndexLegsHit);
  void AttackLegs(int IndexLegsHit);
  void CanselAttack();
  void ShootBtns();
  void SetGun(bool UpGun, int GetGunLevel);
  void Reloadbtn();  // the drawn weapon reloads
  void ActiveReloading(int GetGunLevelId, Weapons* GetWeaponsSc);
  void ReloadingGun();
  // The person (a pedestrian, an actor, an officer) a tap on the street this
  // frame picked within `range` metres of the main camera; null without one.
  engine::SceneObject* tapped_person(float range);
  engine::SceneObject* tapped_tyre(float range);  // a car's tyre, with a gun drawn

 private:
  void Waring();
  void unarmed_fight();
  void armed_fight();
  bool is_target(const ObjRef& o) const;
  void limbs_off();
  void clear_limb_hits();
  void show_buttons(const std::vector<ObjRef>& buttons, bool on);
  void weapon_keys();
  void list_combat_fields(engine::FieldList& f);
  void list_combat_methods(engine::MethodList& m);

  // ---- In vehicles: taking a car or a motorbike, driving, leaving --------------
  // (game/player/PlayerVehicles.cpp; list_fields and list_methods take these in
  // through list_vehicle_fields and list_vehicle_methods)
 public:
  ObjRef MotorTrans;      // the motorbike being mounted
  ObjRef CarDoor;         // entry point in use: "Door_FL"/"Door_FR", or "Enter_Point_L"/"_R"
  ObjRef CardoorMainBon;  // the door's hinge, carrying its CarDoorsInfo
  float whitForCancelEnterCar = 0;         // seconds the screen has been held during an entry
  bool cancelEnterCar = false;             // an entry cancel is pending
  ObjRef GetPoliceFallowing_DriveringMod;  // kept for the police pursuit
  bool AcceptEnterCar = false;             // the player accepted the entry
  bool RequastEnterCar = false;            // a car was tapped and the accept button shows
  float TimerHideBtnAccept = 0;            // seconds the accept button has shown
  ObjRef RayPos;                           // eye point of the door line-of-sight ray
  ObjRef ChairPos;                         // the driver's seat of the vehicle
  float DisDoor = 0.6f;                    // metres from the door at which the walk ends
  float RotateValue = 6;   // turning rate towards the door while walking, per second
  bool closeDoor = false;  // the close-door animation has started
  bool doorOpen = false;   // the alignment at the door has finished
  bool lDoor = false;      // entering by the left front door
  std::vector<ObjRef> GetDriverPathsEnter;  // walk-around points to the door, filled by the car
  bool GetCarChap = false;                  // the car lies on its side or roof
  engine::Ref<CarsInfoController> CarsInfoControllerSc;  // record of CarObj
  std::vector<float> GetDisFristPoints;                  // metres to each walk-around point
  ObjRef TargetPointDriver;                              // the walk-around point being walked to
  float MiniNum = 0;            // metres: smallest point distance found; 0 = none yet
  bool hitCar = false;          // the last door ray was blocked by the car itself
  bool radyEnterMotor = false;  // the alignment at the motorbike has finished
  engine::Ref<engine::Behaviour> getMotorInfoSc;  // the motorbike's record
  bool MotorChape = false;                        // the motorbike lies on its side
  float timer1 = 0;                               // seconds: alignment and door-closing timer
  bool endingEnterCar = false;                    // seated and the door closed
  bool EndExitCar = false;                        // the exit animation has finished
  bool JumpExitCar = false;                       // jumping out of a moving car
  bool WatingActiveCC = false;                    // the exit found a body in front of the character
  bool ExitMotorActive = false;                   // dismounting a motorbike
  ObjRef BtnAccept;                               // the button that accepts the car entry
  bool TaxiDrivering = false;                     // the taxi job runs
  ObjRef YorPassenger;                            // the current taxi passenger
  ObjRef YourTaxi;                                // the taxi of the running job
  float DisOfYourTaxi = 0;                        // metres from the player on foot to the taxi

  // Diving out of a fast car.
  engine::Vec3 DiveVelocity{0, 0, 0};  // m/s: the body's velocity diving out of a moving car
  bool Tumbling = false;               // out of a fast car and not yet back on the feet

  void SetAcceptEnterCarBtn();
  void EnterCar();
  void FindPathEnterCar();
  void RayCheakDoor(int Index);
  void SetTargetPointDriver(int GetIndex);
  void SendCloseDoor();
  void SendToActorsDriver();
  void SetFastExitCar(engine::SceneObject* GetCarObj);
  void NoEnterDrivering();
  void EnterMotor();
  void MotorDrivering();
  void StartInDrivering();
  void SetDriverWalking_Ai_Controler_Enter();
  void SetDriverWalking_Ai_Controler_Exit();
  void TaxiWorkBtn();
  void ReqTaxiPassenger();
  void EndTaxiDrivering();
  void list_vehicle_fields(engine::FieldList& f);
  void list_vehicle_methods(engine::MethodList& m);
  // Turns to the vehicle's heading and stands on `spot`; sets `aligned` once there long enough.
  void align_at(const engine::SceneObject& vehicle, const engine::SceneObject& spot, float step,
                bool& aligned);

 private:
  void Drivering();
  void car_entry_steps();
  void ExitCar();
  // Whether a body other than the player and the car he leaves stands just in front of him.
  bool body_in_front(const engine::SceneObject* car_left);
  // Out of the car at speed: he flies on with the car's momentum, rolls along the street
  // until the tumble has eaten his speed, then gets up (game/player/PlayerVehicles.cpp).
  void start_dive(const CarsInfoController& car_left);
  void dive_step(float step);
  bool dive_landed_ = false;  // the dive has touched the street
  void CheakRChair();
  void SendToActorsExitCar();
  void ExitMotor();
  void TaxiDriveringCont();
  void cancel_entry();
  void hide_accept_button();
  void feet_and_controller(bool on);
  void become_child_of_car();
  void return_to_parent();
  engine::Animator* anim() const;
  CarController* car_model() const;
};

}  // namespace game
