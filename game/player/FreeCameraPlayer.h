#pragma once
// The third-person camera rig (tag "Cam"): after every frame it places itself
// behind the follow point from per-mode tables of distance and height, turns
// towards a target yaw, pulls in when something stands between it and the
// player and grows back out, swings behind a reversing car, widens and slows
// time on long car jumps, and turns screen taps into car selections.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class AudioSource;
class Camera;
class CharacterController;
class RigidBody;
}  // namespace engine

namespace game {

class CamShaked;
class CarsInfoController;

class FreeCameraPlayer : public engine::Behaviour {
  ENGINE_COMPONENT(FreeCameraPlayer)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  static constexpr int kPositions = 3;  // camera positions the V key cycles through

  // ---- Fields, in the order the game declares them ----------------------------
  engine::LayerMask LyIngoreClick;  // layers a screen tap's ray can hit
  bool PlayrFail = false;           // the player died or failed: the camera rises
  ObjRef CameraFollowObj;           // the follow point (moves with the player or the car)
  engine::Ref<engine::RigidBody> CamFalowObjRb;        // the driven vehicle's body
  ObjRef CarTrans;                                     // the car being entered or driven
  std::vector<float> HeightsetsCar{2, 2.5f, 3.5f};     // metres above the follow point, in a car
  std::vector<float> HeightsetsPlayer{1.8f, 2.2f, 3};  // metres above the follow point, on foot
  std::vector<float> Heightsets{1.8f, 2.2f, 3};        // metres: the live heights
  std::vector<float> Distances{4.5f, 6, 8};            // metres behind: the live distances
  float RotationDamping = 3;                           // yaw smoothing rate, per second
  float JumpDisAct = 10;                               // metres behind while the car is airborne
  float JumpDisActSpeed = 2;                           // rate of approach to JumpDisAct, per second
  std::vector<float> GetFristDistance;   // metres: the on-foot distances saved at start
  engine::Vec3 RotationVector{0, 0, 0};  // target yaw in y, degrees
  std::vector<float> CarDis{6, 8, 11};   // metres: the current vehicle's distances
  bool CarCam = false;                   // car mode
  bool IsGroumdeCar = true;              // the driven car is on the ground
  bool InWaring = false;                 // fighting: the camera looks at the follow point
  engine::Ref<CamShaked> CamShakeScript;
  engine::Ref<engine::RigidBody> carRb;  // the body of CarTrans, looked up when needed
  engine::Ref<engine::AudioSource> As;   // click sound of the camera-position key
  engine::Ref<engine::Camera> Cm;        // the camera on a child object
  int IndexCamPos = 0;                   // chosen camera position, 0..2
  std::vector<float> FristHeightsets, FristCarHeightsets;  // saved heights: this mode, cars
  bool StopCamera = false;  // the camera only turns (walking to a car, fighting)
  engine::Quat lookToCar{1, 0, 0, 0}, lookToEnemy{1, 0, 0, 0};  // working rotations
  bool EndFristLearp = false;                                   // the opening glide-in has finished
  float FristDisToPlayer = 0;     // metres to the player on the first glide frame
  float xRot = 0;                 // this frame's horizontal drag x 10
  float RotForce = 0;             // accumulated horizontal drag, degrees
  bool OnAir = false;             // the driven car is airborne (camera side)
  float timerTSA = 0;             // seconds of fast airborne flight
  float TimeSlow = 0.5f;          // time scale during long jumps
  bool endReset = true;           // the distance reset has finished
  bool StartResestcam = false;    // the last backward ray found free space
  engine::LayerMask CollisionLy;  // layers that can hide the player from the camera
  bool wallpush = false;          // an obstacle pushes the camera in
  bool targetHide = false;        // the last line test found the player hidden
  engine::Ref<engine::CharacterController> playerBody;  // the player's controller
  bool CamHitOtherObj = false;                          // the rig touches something
  std::vector<ObjRef> ListGish;                         // objects the rig's collider touches now
  ObjRef getOther;                                      // working value
  bool LookBack = false;                                // look-back button held
  bool MouseMoveLook = false;                           // the user turns the camera by dragging
  float SpeedFailCam = 2;  // metres per second the camera rises after a failure
  engine::Ref<CarsInfoController> CarsInfoControllerSc;  // the car last tapped

  // ---- Operations ---------------------------------------------------------------
  void PlayerCamSets();
  void CarCamSets();
  void SetFristHeighest();
  void LookBackDown() { LookBack = true; }
  void LookBackUp() { LookBack = false; }
  void MouseDragDowne() { MouseMoveLook = true; }
  void MouseDragUp() { MouseMoveLook = false; }

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void after_frame() override;
  void on_contact_begin(const engine::Contact& c) override;
  void on_contact_end(const engine::Contact& c) override;

 private:
  void change_position();
  void placement();
  void glide_in();
  void car_distance();
  void target_yaw();
  void distance_reset();
  void slow_motion();
  void obstacle_check();
  void drag_look_read();
  void drag_look_apply();
  void tap_selection();
  void turn_only();
  engine::RigidBody* car_body();
  float follow_yaw() const;
  engine::Vec3 follow_point() const;
  void pad_tables();

  void keep_camera_out_of_walls(engine::Vec3 follow);

  static constexpr float kNoWall = 1e9f;
  bool glide_started_ = false;        // the first glide frame has been measured
  ObjRef pivot_;                      // the rig's child that carries the camera
  engine::Vec3 pivot_rest_{0, 0, 0};  // its local position with no wall in the way
  float clear_distance_ = kNoWall;    // metres from the follow point the camera may stand now
};

}  // namespace game
