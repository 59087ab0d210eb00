#pragma once
// The one driving model of the game. It lives on the cars object (tag
// "CarsController") and owns no car: when the player takes the wheel, the
// car's CarsInfoController hands over its wheels, body, torques, top speed and
// drive layout, enables this behaviour and calls EnterCar(); on the way out
// ExitCar() or SetExitCar() hands the car back and disables it.
//
// While enabled it turns the driving panel's pedal and steering buttons into
// wheel torques, steer angles and tyre grip after every frame, keeps the speed
// the rest of the game reads (ShowSpeed, km/h), plays the engine, skid and
// horn sounds, lights the rear lamps, pushes the car onto the road when wheels
// leave it, and widens the camera's field of view with speed every physics step.
//
// Wheels 0 and 1 are the front pair (they steer), 2 and 3 the rear pair (hand
// brake; drive for rear-wheel drive). Speeds are km/h, torques N·m, angles degrees.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace game {

class CarDamagedBones;
class CarsInfoController;
class GameState;

class CarController : public engine::Behaviour {
  ENGINE_COMPONENT(CarController)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  // ---- Fields, in the order the game declares them ------------------------------
  bool InWater = false;                   // the car floats (set by the water); no ground check
  engine::Ref<GameState> GameStateSc;     // found at start by tag "GameState"
  ObjRef Player;                          // the player character
  ObjRef MainCamera;                      // re-found every frame while missing
  engine::Vec3 SetcenterOfMass{0, 0, 0};  // metres, local centre of mass without a marker
  ObjRef centerOfMassTrans;     // the current car's centre-of-mass marker (local position used)
  float RateFildOfView = 0.5f;  // degrees of field of view per km/h per second of step
  ObjRef FreeCamObj;            // the follow camera rig (tag "Cam")
  std::vector<engine::Ref<engine::WheelCollider>>
      Wheels;                         // the current car's wheels, 0 FL 1 FR 2 RL 3 RR
  ObjList WheelTransform;             // visible wheel meshes, same order
  float MaxTorque = 2000;             // N·m of motor torque per driven wheel
  float MaxBreakTorque = 6000;        // N·m, base brake torque
  engine::Ref<engine::RigidBody> Rb;  // the current car's body
  double carSpeed = 0;                // km/h
  int ShowSpeed = 0;                  // km/h, carSpeed rounded (read by the car and its damage)
  ObjRef CarCotrollerUi;              // the driving panel
  ObjRef PlayerUi;                    // the on-foot panel
  ObjRef TaxiBtnWork;                 // the taxi-job button, shown only in taxis
  ObjRef DriverCar;                   // the car being driven
  ObjRef Door;                        // the door the player will leave by (set by the car)
  ObjList GetBackLights;              // the car's rear lamps (light objects)
  std::vector<engine::Color> BackLightColors;       // 0 normal, 1 braking, 2 reversing
  engine::Ref<engine::AudioSource> AudioSrcEngine;  // the car's engine sound source
  std::shared_ptr<engine::AudioClip> SoundEngine;   // the car's engine clip
  float SidWay = 20;                                // degrees, current steering limit
  bool Reversingbol = false;                        // reverse gear engaged
  ObjList SkidSmookParticals;                       // per-wheel skid smoke, made on entry
  ObjList ParticlesDmg;  // templates for car damage: 0 smoke, 1 fire, 2 explosion
  std::vector<engine::Ref<engine::AudioSource>> SoundSkids;  // per-wheel skid sounds, made on entry
  int TopSpeed = 200;                                        // km/h
  int iSound = 0;                                            // current engine-sound gear
  std::vector<int> GeareRatio{20, 45, 70, 100, 140};         // km/h, ascending gear-change speeds
  float getSidWay = 20;      // degrees, the car's own steering limit, restored on exit
  float tst = 0;             // ShowSpeed as float
  float veryminSidWay = 12;  // degrees, steering limit from 110 km/h
  float minSidWay = 13;      // degrees, steering limit above 80 km/h
  float maxSidWay = 20;      // degrees, steering limit up to 80 km/h
  ObjRef HitSparcSounds;     // crash spark-and-sound template, handed to car damage
  std::vector<std::shared_ptr<engine::AudioClip>> HitSounds;  // crash clips, handed to car damage
  std::vector<float> FristWheelsDamper;    // N·s/m, each wheel's damper at entry
  std::string GetDifferential = "D_Back";  // drive layout: "D_Back", "D_Forward" or "D_4x4"
  bool Going = false;                      // gas held
  bool Braking = false;                    // brake held
  bool HandBrak = false;                   // hand brake held
  bool Left = false;                       // steer-left held
  bool Right = false;                      // steer-right held
  bool RevBrake = false;        // reverse torque was applied: the gas first brakes to a stop
  float a = 0;                  // steering input, -1 full left to +1 full right
  float gearMinValue = 0;       // km/h, low end of the engine-sound band
  float gearMaxValue = 20;      // km/h, high end of the engine-sound band
  float enginePich = 1;         // engine-sound pitch
  bool IsTopSpeed = false;      // top speed reached
  bool backBrak = false;        // braking out of reverse
  float SpeedSteer = 2;         // steering input change per second while a button is held
  float SpeedSteerBack = 7;     // return-to-centre rate, per second
  float SmoothRedColor = 0.5f;  // 0..1, rear-lamp colour blend per frame
  ObjRef GetBackColor;          // the car's back-colour light
  float SetFractionsHandBrak =
      0.2f;  // rear sideways stiffness during the first second of a hand-brake pull
  float learpHBFranction = 1;     // current rear sideways stiffness under the hand brake
  float timerHB = 0;              // seconds of the current hand-brake pull
  bool EndSetFranctions = false;  // the pull's loose second is over
  engine::WheelFrictionCurve GetWheelFrictionCurveForward;   // working rear forward curve
  engine::WheelFrictionCurve GetWheelFrictionCurvesideways;  // working rear sideways curve
  std::array<engine::WheelFrictionCurve, 2> GetFristsidewaysFriction;  // wheels 2 and 3 at entry
  std::array<engine::WheelFrictionCurve, 2> GetFristforwardFriction;   // wheels 2 and 3 at entry
  std::vector<float> getwheelsFristRadius;                // metres, each wheel's radius at entry
  engine::Ref<CarDamagedBones> carDmgBoneScript;          // the car's damage behaviour
  engine::Ref<engine::Behaviour> freeCameraPlayerScript;  // the follow camera
  engine::Ref<CarsInfoController> CarsInfoControllerSc;   // the car's record
  ObjRef SkidObj;                                         // template: a wheel's skid sound
  ObjRef SkidOSmookInst;                                  // template: a wheel's skid smoke
  float SkidAt = 1.5f;                                    // sideways slip from which a wheel skids
  int countisGrounded = 0;                                // airborne counter
  float GetForceAddGround = 8;             // m/s², stick-to-road acceleration of the current car
  bool carNotGrounded = false;             // the car counts as airborne
  engine::JointSpring SuspensValues;       // scratch for suspension updates
  ObjRef HornSoundObjs;                    // template: the horn sound object
  engine::Ref<engine::AudioSource> HornS;  // the current car's horn
  bool OnOfHorn = false;                   // horn held

  // ---- Driving panel buttons ----------------------------------------------------------
  void Go() { Going = true; }
  void Stop() { Going = false; }
  void LeftBtnDown() { Left = true; }
  void LeftBtnUp() { Left = false; }
  void RightBtnDown() { Right = true; }
  void RightBtnUp() { Right = false; }
  void BrakeDown() { Braking = true; }
  void BrakeUp() { Braking = false; }
  void HandBrakDowne() { HandBrak = true; }
  void HandBrakUp();
  void HornDown() { OnOfHorn = true; }
  void HornUp() { OnOfHorn = false; }
  void Exit();

  // ---- Operations ----------------------------------------------------------------------
  // The start-up step: partners, steering limits from SidWay, each wheel's radius and the
  // rear wheels' friction curves.
  void Start();
  void EnterCar();
  void ExitCar();
  void SetExitCar();
  void Dastgir();
  void SetsUiDriver();
  void SetsUiPlayer();
  // The driving panel leaves the screen at once (the player dives out at speed).
  void HideUiDriver();
  void Chasbinga(float GetForceGround);
  void SetSkidObjs();
  void RemoveExirParametrs();
  void SkidGFXOff(int geti);

  // The car is big (bus, truck): it steers 15 degrees further.
  bool big_car() const;

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void after_frame() override;
  void on_physics_step() override;

 private:
  engine::WheelCollider* wheel(int i) const;
  void find_partners();
  void ground_check();
  void skids();
  void skid_braking();
  void wheel_meshes();
  void brakes_and_lights();
  void rear_lights_normal();
  void steer_left();
  void steer_right();
  void apply_steer();
  void dampers();
  void hand_brake();
  void horn();
  void drive();
  void move();
  void reverse();
  void coast();
  void engine_pitch();
  void engine_idle();
  void skid_on(int i);
  void skid_off(int i);
  void set_motor(int i, float torque);
  void set_brake(int i, float torque);
  bool driven(int i) const;  // wheel i is driven by the drive layout
  void set_field_of_view(float degrees);
  void remove_horn();
  void release_distance_destroy(engine::SceneObject* car, bool enable);
  bool start_done_ = false;
};

// Registers the vehicles' behaviour types for scene files and templates.
void register_vehicle_components();

}  // namespace game
