#pragma once
// The record every car carries on its root: its driving parameters (handed to
// the one driving model when the player takes the wheel), its doors, hinges,
// seats and walk-around points that every character uses to get in and out,
// its body colour, and its wreck state. The player, traffic drivers, the
// ambulance crew, police officers and mission actors walk and animate on their
// own but take doors, hinges, seats and paths from here.
//
// Doors: at most two driver doors, "Door_FL" (left front) and "Door_FR"; a door
// object stands where a character stands to open it, its forward axis pointing
// out of the car's side. Each has a hinge in DoorsMainBones (the left front one
// is named "Door_FL_Bone"). Wheels 0 and 1 are the front pair, 2 and 3 the rear.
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

class AIPepolCity;
class AiControl;
class CarAiBasic;
class CarController;
class CarDamagedBones;
class CarDoorsInfo;
class ChairPosCar_Info;
class GameState;
class Player;

// Drive layout of a car.
enum class Differential { D_Back = 0, D_Forward = 1, D_4x4 = 2 };
const char* differential_name(Differential d);

class CarsInfoController : public engine::Behaviour {
  ENGINE_COMPONENT(CarsInfoController)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  // ---- Fields, in the order the game declares them ------------------------------
  Differential SetDifferential = Differential::D_Back;  // drive layout
  bool ForPlayer = false;                 // the player's own car (no stolen-car report)
  bool CarUseForLevel = false;            // the level's car: its explosion ends the level
  bool Taxi = false;                      // the taxi-job button shows while driving it
  bool CanNotEnter = false;               // the player may not take this car
  engine::Vec3 SetcenterOfMass{0, 0, 0};  // metres, local centre of mass for driving
  ObjRef SetcenterOfMassTrans;            // centre-of-mass marker; wins over SetcenterOfMass
  engine::Color BodyColor{1, 1, 1, 1};    // body colour applied at start when ColorChange is set
  ObjList BodyRnder;                      // the painted body parts
  bool InCar = false;                     // the player is inside
  int TopSpeed = 200;                     // km/h
  ObjRef PlayerObj;                       // the player (tag "Player")
  ObjRef CarContollerPlayer;              // the cars object (tag "CarsController")
  std::vector<engine::Ref<engine::WheelCollider>> Wheels;  // 0 FL, 1 FR, 2 RL, 3 RR
  ObjList WheelTransform;  // driven-mode wheel meshes, same order; first child = tyre
  std::vector<float> CamDisList{6, 8, 11};  // metres, follow-camera distances for this car
  std::vector<float> HeightsetsCar{2, 2.5f,
                                   3.5f};  // metres, follow-camera heights (0 keeps the camera's)
  float MaxTorque = 2000;                  // N·m per driven wheel
  float MaxBreakTorque = 6000;             // N·m, base brake torque
  ObjList Doors;                           // driver doors "Door_FL", "Door_FR"
  ObjList DoorsMainBones;                  // their hinges, same order
  ObjRef DoorMainBon;                      // hinge chosen by the last door choice
  ObjRef Door;                             // door chosen by the last door choice
  ObjList DriverPathsEnter;                // walk-around points (inactive until used)
  ObjRef ChairPos;                         // the driver's seat
  ObjList OtherChairPos;                   // passenger seats, each with a ChairPosCar_Info
  engine::Ref<engine::RigidBody> Rb;       // the car body
  ObjRef ColliderAI;                       // simple collider while AI-driven
  ObjList ColliderPro;  // detailed colliders while the player drives and after a wreck
  engine::Ref<engine::AudioSource> AudioSrc;       // the engine's sound source
  std::shared_ptr<engine::AudioClip> EngineSound;  // engine clip
  std::shared_ptr<engine::AudioClip> hornSound;    // horn clip
  ObjRef AmbShadow_AI;                             // shadow shown while AI-driven
  ObjRef AmbShadow_Driver;                         // shadow shown while the player drives
  std::vector<std::string> LightsMtl;  // names of the lamp materials, handed to the driving model
  ObjRef DeriverWheels;                // wheel meshes shown while the player drives
  ObjRef AIWheels;                     // wheel meshes shown while AI-driven
  ObjRef AiControlObj;                 // the population object (tag "AI_Control")
  engine::Ref<AiControl> AiControlSc;  // the population manager
  engine::Ref<GameState> GameStateSc;  // the game state (tag "GameState")
  ObjList BackLights;                  // rear lamps
  ObjRef BackLightColor;               // the back-colour light
  float SetSidWay = 20;                // degrees, steering limit
  float SetFractionsHandBrak = 0;  // rear sideways stiffness under the hand brake; used when > 0
  bool CarVBig = false;            // big car: steers 15 degrees further
  float ThisCarSpeed = 0;          // km/h, last read by FindSpeed
  float GetDriverMass = 0;         // kg, body mass at start
  float saveCarMass = 0;           // kg, body mass at start, restored at entry
  float SetAIMass = 0;             // kg, mass while AI-driven; used when > 0
  engine::Ref<CarController> carControllerScript;  // the driving model
  engine::Ref<Player> playerScript;                // the player
  std::vector<float> GetFristDamperWheels;         // N·s/m, each wheel's damper at start
  float SetForceAddGround = 8;  // m/s², stick-to-road acceleration for the driving model
  engine::Ref<engine::Behaviour> getAI_PoliceCarSc;  // police AI found on entry
  engine::JointSpring SuspensValues;                 // scratch
  ObjRef busyDoor;                                   // last door found blocked
  bool ChakeDoorsAI = false;  // the door choice is for a character other than the player
  engine::Ref<CarDoorsInfo> CarDoorsInfoScript;  // the hinge behaviour last added
  ObjRef DriverDisObj;                           // the character the door choice is for
  ObjRef GetDriver;                              // the traffic driver served by the last choice
  engine::Ref<AIPepolCity> AIPepolCityScript;    // that driver's behaviour
  engine::Ref<engine::Behaviour> GetAI_ParstarScript;      // ambulance crew member served
  engine::Ref<engine::Behaviour> GetAI_PoliceHumanScript;  // officer served
  bool ChakeDoorsAIParstar = false;   // the next door choice is for an ambulance crew member
  bool ChakeDoorsAIPolice = false;    // the next door choice is for a police officer
  ObjList FreeDoors;                  // candidate doors of the current choice
  ObjList FreeDoorsMainBone;          // their hinges
  std::vector<float> disDoors{0, 0};  // metres, distances of the first two candidates
  ObjRef PoliceRayPos;                // the officer's eye point for the blocked-door ray
  bool LdoorOpen = false;             // the left front door is being opened by a character
  bool CarChap = false;               // the car lies overturned ("upside down")
  engine::Ref<engine::Behaviour> H_AI_EnterCarsSc;   // actor of the last seat choice
  engine::Ref<ChairPosCar_Info> ChairPosCar_InfoSc;  // seat of the last seat choice
  bool pikupActor = false;                           // an actor has taken a passenger seat
  std::string mtl;                                   // name of the last painted material
  bool CanChangeColor = true;                        // the body may be repainted
  bool ColorChange = false;                          // apply BodyColor at start
  std::string MainMtl;  // when set, only materials named after it are painted
  engine::Ref<CarDamagedBones> CarDamagedBonesSc;  // the car's damage behaviour
  bool ThisCarExplosion = false;                   // the car is a wreck

  // Scene-set door data.
  engine::Vec4 OpenRot{0, 60, 0,
                       1};  // door opening value (x, y, z, w): raw swing target and open angles
  std::vector<std::shared_ptr<engine::AudioClip>> DoorsSounds;  // 0 door opening, 1 door closing
  int LyIngoreBusyDoor = -1;  // layer bits the blocked-door ray tests

  // ---- Operations ----------------------------------------------------------------------
  // The start-up routine: partners, masses, dampers and the body colour. Runs on the
  // car's first frame and again for a level that starts with the player at the wheel.
  void Start();
  void GetClick();
  void ClickOnCar();
  void InCarSetting();
  void ChakeDoorsFree(engine::SceneObject* GetDirverDisObj, bool policeDastgir);
  void RemoveFreeDoorsItems();
  void EndCheakClosedDoor();
  void Reset();
  void ExitAI(bool exitTheft);
  void CheakChap();
  void FindSarneshinPosEnter(engine::SceneObject* AiEnterCarScObj);
  void AddCarDoorInfo_Actors(engine::SceneObject* GetDoor);
  void ExitDriverCompSet();
  void SetColors(engine::Color GetBodyColor, bool GetChange);
  void ExplosionCar();
  void FindSpeed();
  bool CheakingDoorsAIOrPlayer() const;
  void NeersenDoor();
  void SetDoors(int Index);
  void RayCheakDoor();

  // Helpers for the characters.
  engine::SceneObject* door_named(std::string_view name) const;
  CarAiBasic* traffic_ai() const;        // the traffic AI, if the car has one
  engine::Behaviour* police_ai() const;  // AI_PoliceCar, if the car has one
  bool is_part_of_car(const engine::SceneObject* o) const;
  // The brakes a driver leaves on: the base torque plus 2000 at the front, the base at the rear.
  void hold_parked_brakes();
  // Hands the driver seated at a traffic car's seat point back to the driver pool.
  void release_seated_driver(engine::SceneObject* seat_point);

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void on_contact_begin(const engine::Contact& c) override;

 private:
  Player* player() const;
  CarDoorsInfo* give_door_behaviour(engine::SceneObject* hinge);
  void hand_to_driving_model();
  void stolen_car_report();
  void throw_car(float scale);
  void tear_wheels();
  bool start_done_ = false;
};

}  // namespace game
