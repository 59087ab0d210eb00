#pragma once
// A traffic car: a body slid forward along its own facing at a cruise speed
// and turned smoothly toward its next road point. It brakes for whatever is
// in its front sensor volume, stops at red lights, crashes on hard contact,
// lets its driver out after a crash, and parks itself with the population
// manager when no camera sees it and it is farther than its MaxDis. While it
// drives, its body is kinematic (moved by code) and its wheels are off; a
// crash hands it back to the simulation, wheels on.
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "game/population/JunctionWay.h"

namespace game {

class AiControl;
class AIPepolCity;
class AIDeriverPoints;

class CarAiBasic : public engine::Behaviour {
  ENGINE_COMPONENT(CarAiBasic)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  // ---- Fields, in the order the game declares them ----------------------------
  bool DisableScript = false;                 // when set the behaviour does nothing at all
  engine::Vec3 AICenterOffMass{0, -0.5f, 0};  // metres, local centre of mass given to the body
  bool UseNav = false;                        // drive by a navigation agent (no template does)
  bool BigCar = false;                        // a bus or truck: big-vehicle lists and points
  ObjRef NavObj;                              // the navigation agent's object when UseNav
  ObjRef Driver;                              // the seated driver pedestrian
  ObjRef DriverDoor;                          // the driver's door: first of the car's doors
  ObjRef PointDriver;                         // this car's driver seat point
  ObjRef DriverHitPoint;                      // the dented bone where the car was hit
  std::vector<engine::Ref<engine::Animator>> WheelsAnim;  // wheel spin animators (four)
  float Dis = 0;                                          // metres to the camera, every frame
  ObjRef NextPath;                                        // the road point the car drives toward
  engine::Ref<engine::AudioSource> SoundSrcHorn;          // horn source (on HornObj)
  engine::Ref<engine::AudioSource> SoundSrcEngine;        // engine source (on the car)
  std::vector<std::shared_ptr<engine::AudioClip>> HornSounds;  // one drawn per honk
  std::shared_ptr<engine::AudioClip> EngineSound;              // engine loop
  ObjRef HornObj;                                              // horn source holder
  ObjRef FrontSensore;                                         // front sensor volume
  float Speed = 10;                                            // m/s, current cruise speed
  float Rotatevalue = 0;                                       // turning rate = Speed / 6
  float MaxDis = 170;                 // metres: farther than this and unseen, the car parks
  std::vector<engine::Color> Colors;  // paint colours; one drawn at start and every parking
  std::string Mtl;                    // name of the painted material
  ObjList Body;                       // body parts that carry the paint material
  std::vector<engine::Ref<engine::Light>> BackLights;                      // rear lamps
  std::vector<engine::Color> BackLightColors{{0, 0, 0, 1}, {1, 0, 0, 1}};  // running, brake
  engine::Color BackLightBaseColorNight{0.5f, 0, 0, 1};  // running colour at night
  float getStartSpeed = 0;                   // m/s remembered restart speed; 10 once needed
  engine::Ref<engine::RigidBody> Rb;         // the car body
  bool Crashed = false;                      // crashed or overturned: no longer drives itself
  bool StopRedLight = false;                 // held at a red light
  bool visible = false;                      // a camera currently sees the car
  bool CrashedDmg = false;                   // the damage model recorded a hit
  ObjRef playerCam;                          // the main camera
  ObjRef playerTrans;                        // the player
  ObjRef aiControl;                          // the population object (tag "AI_Control")
  engine::Ref<engine::Light> SunLight;       // the sun's light: day or night lamp colours
  ObjRef SunLightObj;                        // the object tagged "Sun"
  float getStartSpeedCar = 0;                // m/s: the car's own cruise speed, from start
  bool stopMove = false;                     // braked to a standstill
  bool rotOurOfRange = false;                // tilted more than 40 degrees sideways
  engine::Quat NextPathLock{1, 0, 0, 0};     // the rotation that faces NextPath
  bool ActiveCounter = false;                // came within MaxDis / 2 of the camera since waking
  bool SelectPlayer = false;                 // the player is taking this car: it holds still
  float frameCountValue = 0;                 // movement frame rule: 0, 0.5 or 1.5
  bool brakeing = false;                     // something is in the front sensor volume
  int brakingTagedCounter = 0;               // entries minus exits of braking objects
  ObjList GetBrakingObj;                     // objects in the front sensor volume
  ObjRef GetOtherCar;                        // the other party of the last hard crash
  float HitExit = 2;                         // m/s: crash threshold of the last contact
  ObjRef GetCrashidObj;                      // what the car last crashed into
  engine::Ref<AIPepolCity> GetDriverScript;  // the driver's behaviour during the exit
  bool ExitCarAcc = false;                   // the driver gets out once the car has stopped
  ObjRef GetLastDriver;                      // the driver who last got out
  bool ExitTheft = false;                    // the driver is being pulled out by the player
  int rndRefAcc = 0;                         // driver's reaction: 0 none yet, 1 fight, 2 inspect
  engine::Color NowLightColor{0, 0, 0, 1};   // colour on the rear lights now
  engine::Quat ResetRot{1, 0, 0, 0};         // local rotation restored in navigation mode
  int CounterStepActiveCar = 0;              // parkings after coming close to the player
  int MaxStepActive = 10;                    // at this count the car is destroyed, not parked
  float lastSpeedOfBreaking = 0;             // m/s cruise speed when braking began; 0 none
  std::string MainMtl;                       // paint material name when the body has several
  std::string LODMtl;                        // the distant model's paint material name
  bool CarChap = false;                      // overturned

  // ---- Junctions ------------------------------------------------------------------------
  // At a junction's mouth a car takes its way across only when no car already on the
  // junction has a way that crosses or merges with it; else it gives way at the mouth.
  bool GiveWay = false;  // waiting at a junction's mouth for a car on a crossing way
  ObjRef GiveWayTo;      // that car
  ObjRef JunctionExit;   // the lane point beyond the junction this car has taken its way to
  ObjRef JunctionFrom;   // the lane point at the junction's mouth it came from

  // Why the car is held where it is, following a queue or a give-way to its end: a car
  // waiting behind one that stops for the player stops for the player too.
  enum class StopReason {
    None,           // nothing holds it
    Crashed,        // it is a wreck itself
    TakenByPlayer,  // the player is taking it
    Player,         // the player, on foot or in his vehicle, stands in its way
    Wreck,          // a wreck or a car nobody drives stands in its way
    Pedestrian,     // a pedestrian is in front of it
    Traffic,        // the traffic ahead stands
    RedLight,       // a red light holds it
    GiveWay,        // it gives way at a junction
  };
  StopReason why_stopped() const;
  static const char* reason_name(StopReason r);

  // ---- Operations ------------------------------------------------------------------
  void CarActive();
  void CarDeactive();
  void Breaking();
  void CheakChap();
  void WheelRorAnim();
  void SetColors();
  void ExitDriverAcc();
  void DriverRndReactionAcc();
  void EmptyPathPolice();
  void EngineSoundCar();
  void SetframeCount();

  void on_first_frame() override;
  void after_frame() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_trigger_exit(const engine::TriggerEvent& e) override;
  void on_contact_begin(const engine::Contact& c) override;
  void on_destroy() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

  AiControl* manager() const;
  // The way across the junction still ahead of the car, from its tail; invalid elsewhere.
  JunctionWay way_ahead() const;
  // Moves along the facing, with the frame rule applied; public so tests can drive it.
  bool moves_this_frame(uint64_t frame) const;

 private:
  void honk();
  void set_back_lights(engine::Color c);
  bool from_front_sensor(const engine::TriggerEvent& e) const;
  void drive(float step);
  AIDeriverPoints* seat() const;
  // The wheels only matter to a body the simulation moves: while the car is slid
  // by code they are off, and they come back for a crash or a new driver.
  void set_wheels(bool on);
  void hold_brakes();
  // Where the driver goes to look after a crash, when nothing else named the spot.
  void mark_hit_point(engine::Vec3 at);
  // At a junction's mouth: takes the way across or gives way; off the junction at its end.
  void update_junction();
  void leave_junction();
  CarAiBasic* crossing_traffic(const JunctionWay& mine) const;
  engine::SceneObject* player_car_crossing(const JunctionWay& mine) const;
  static bool heading_across(const JunctionWay& mine, engine::SceneObject& car,
                             engine::Vec3 velocity);
  // Something in the front sensor the car must stop for. On its way across a junction the
  // cars giving way at the other mouths stand clear of it and do not count.
  bool blocked_ahead() const;
  bool must_stop() const { return blocked_ahead() || StopRedLight || GiveWay; }
  StopReason reason(int depth) const;
  StopReason blocker_reason(int depth) const;
  ObjRef last_lane_point_;  // the last lane point the car drove toward
  bool start_done_ = false;
  ObjRef hit_mark_;        // the car's own hit marker, moved to each new hit
  bool wheels_on_ = true;  // the wheel colliders' state as last set
};

}  // namespace game
