#include "game/player/FreeCameraPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "game/gamestate/SettingsKeys.h"
#include "game/player/CamShaked.h"
#include "game/player/Player.h"
#include "game/utilities/LayerMaskField.h"
#include "game/vehicles/CarsInfoController.h"

namespace game {
namespace {

constexpr float kRigBoxSize = 1.2f;      // metres, the rig's contact box when it has none
constexpr float kGlideSpeed = 0.9f;      // metres per second of the opening glide-in
constexpr float kCarDistanceRate = 2;    // per second, approach to the car distances
constexpr float kFootGrowSpeed = 1.8f;   // metres per second back out after a wall, on foot
constexpr float kFootHeightRate = 3;     // metres per second back to the saved height
constexpr float kCarGrowSpeed = 5;       // metres per second back out, in a car
constexpr float kCarHeightRate = 6;      // metres per second back to the saved height, in a car
constexpr float kCarResetSpeed = 4;      // m/s the car must exceed before the camera grows back
constexpr float kBackRayLength = 5;      // metres of free space looked for behind the rig
constexpr int kBackRayEvery = 5;         // frames between backward rays
constexpr int kHideCheckEvery = 40;      // frames between player-visibility line tests
constexpr float kWallDistance = 1;       // metres the camera closes to against a wall
constexpr float kWallCloseRate = 3;      // metres per second of closing in
constexpr float kWallDropRate = 4;       // metres per second of sinking
constexpr float kReverseSpeed = -0.5f;   // m/s along the car's forward that counts as reversing
constexpr float kSlowJumpSpeed = 30;     // m/s an airborne car must exceed for slow motion
constexpr float kSlowJumpDelay = 0.5f;   // seconds in the air before slow motion
constexpr float kSideViewYaw = 145;      // degrees off the car's yaw in slow motion
constexpr float kDragScale = 10;         // "Mouse X" to degrees of drag
constexpr float kFastDrag = 5;           // degrees per frame that make a drag take over
constexpr float kTapRayLength = 200;     // metres a screen tap reaches
constexpr int kMinRenderDistance = 100;  // "RenderDis" at or below this leaves the far clip
constexpr float kCameraRadius = 0.25f;   // metres the camera keeps from a wall in its way
constexpr float kClearOutSpeed = 3;      // metres per second back out once a wall is passed

float entry(const std::vector<float>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : 0.0f;
}

bool tagged_player_or_car(const engine::SceneObject* o) {
  return o && (o->compare_tag("Player") || o->compare_tag("Car"));
}

}  // namespace

// ---- Start-up and mode settings ----------------------------------------------------------

void FreeCameraPlayer::pad_tables() {
  for (std::vector<float>* t :
       {&HeightsetsCar, &HeightsetsPlayer, &Heightsets, &Distances, &CarDis}) {
    if (static_cast<int>(t->size()) >= kPositions) continue;
    engine::log::warn(
        "FreeCameraPlayer on \"" + object().name() +
        "\": a distance or height table has fewer than 3 entries; the last is repeated");
    t->resize(kPositions, t->empty() ? 0.0f : t->back());
  }
}

void FreeCameraPlayer::on_first_frame() {
  pad_tables();
  for (engine::SceneObject* child : object().children())
    if (auto* cam = child->get_component_in_children<engine::Camera>()) {
      Cm = cam;
      pivot_ = child;
      pivot_rest_ = child->local_position();
      break;
    }
  GetFristDistance = Distances;
  FristCarHeightsets = HeightsetsCar;
  PlayerCamSets();
  IsGroumdeCar = true;
  CamShakeScript = object().get_component<CamShaked>();
  if (!object().get_component<engine::BoxCollider>())
    object().add_component<engine::BoxCollider>()->set_size(
        engine::Vec3(kRigBoxSize, kRigBoxSize, kRigBoxSize));
  if (!object().get_component<engine::RigidBody>()) {
    auto* rig_body = object().add_component<engine::RigidBody>();
    rig_body->set_constraints(engine::kFreezeAll);
    rig_body->set_continuous(true);
    rig_body->set_use_gravity(false);
  }
  const int render_distance = get(world().system<engine::Settings>(), keys::RenderDis);
  if (render_distance > kMinRenderDistance && Cm)
    Cm->far_clip = static_cast<float>(render_distance);
  SetFristHeighest();
  As = object().get_component<engine::AudioSource>();
}

void FreeCameraPlayer::PlayerCamSets() {
  Distances = GetFristDistance;
  for (size_t i = 0; i < Heightsets.size(); ++i) {
    Heightsets[i] = entry(HeightsetsPlayer, static_cast<int>(i));
    if (i < HeightsetsCar.size()) HeightsetsCar[i] = entry(FristCarHeightsets, static_cast<int>(i));
  }
  SetFristHeighest();
  carRb.reset();
  CarCam = false;
  world().time().time_scale = 1;
  IndexCamPos = 0;
}

void FreeCameraPlayer::CarCamSets() {
  for (size_t i = 0; i < Distances.size(); ++i) Distances[i] = entry(CarDis, static_cast<int>(i));
  for (size_t i = 0; i < Heightsets.size(); ++i)
    Heightsets[i] = entry(HeightsetsCar, static_cast<int>(i));
  CarCam = true;
  SetFristHeighest();
  IndexCamPos = 0;
}

void FreeCameraPlayer::SetFristHeighest() {
  FristHeightsets = Heightsets;
}

// ---- The loop ------------------------------------------------------------------------------

engine::Vec3 FreeCameraPlayer::follow_point() const {
  return CameraFollowObj ? CameraFollowObj->position() : object().position();
}

float FreeCameraPlayer::follow_yaw() const {
  return CameraFollowObj ? CameraFollowObj->euler().y : object().euler().y;
}

engine::RigidBody* FreeCameraPlayer::car_body() {
  if (!carRb && CarTrans) carRb = CarTrans->get_component<engine::RigidBody>();
  return carRb.get();
}

void FreeCameraPlayer::after_frame() {
  if (StopCamera) {
    turn_only();
  } else {
    auto* input = world().system<engine::InputSystem>();
    if (input && input->key_pressed(engine::Key::V)) change_position();
    if (PlayrFail) {
      placement();
      if (IndexCamPos < static_cast<int>(Heightsets.size()))
        Heightsets[IndexCamPos] += SpeedFailCam * dt();
    } else {
      glide_in();
      car_distance();
      placement();
      target_yaw();
      distance_reset();
      slow_motion();
      obstacle_check();
      drag_look_apply();
      std::erase_if(ListGish, [](const ObjRef& r) { return !r; });
    }
  }
  auto* input = world().system<engine::InputSystem>();
  if (input && input->primary_pressed()) tap_selection();
  drag_look_read();
}

void FreeCameraPlayer::turn_only() {
  engine::Vec3 target =
      InWaring ? follow_point() : (CarTrans ? CarTrans->position() : follow_point());
  engine::Vec3 to = target - object().position();
  if (glm::length(to) < 1e-5f) return;
  engine::Quat look = engine::look_rotation(to);
  (InWaring ? lookToEnemy : lookToCar) = look;
  object().set_rotation(engine::slerp(object().rotation(), look, dt()));
  keep_camera_out_of_walls(target);
}

void FreeCameraPlayer::change_position() {
  if (As && !As->is_playing()) As->play();
  if (!CarCam || (IsGroumdeCar && !OnAir)) IndexCamPos = (IndexCamPos + 1) % kPositions;
}

void FreeCameraPlayer::placement() {
  float yaw = engine::lerp_angle(object().euler().y, RotationVector.y, RotationDamping * dt());
  engine::Vec3 back(std::sin(yaw * engine::kDegToRad), 0, std::cos(yaw * engine::kDegToRad));
  engine::Vec3 follow = follow_point();
  object().set_position(follow + engine::Vec3(0, entry(Heightsets, IndexCamPos), 0) -
                        back * entry(Distances, IndexCamPos));
  object().look_at(follow);
  keep_camera_out_of_walls(follow);
}

// The rig closes in against a wall only at a few metres a second, which from
// the far positions takes seconds, and its line test cannot see a wall it
// stands inside. So on every frame the camera itself, on the rig's pivot,
// stands short of the first wall between the follow point and the rig, and
// eases back out once past it.
void FreeCameraPlayer::keep_camera_out_of_walls(engine::Vec3 follow) {
  if (!pivot_) return;
  engine::Vec3 out = object().position() - follow;
  float wanted = glm::length(out);
  auto* physics = world().system<engine::PhysicsWorld>();
  float clear = wanted;
  // The rig's own box, on its own layer, is never in the camera's way.
  engine::LayerMask walls = CollisionLy.without(object().layer());
  if (physics && wanted > 1e-4f)
    if (auto hit = physics->sphere_cast(follow, kCameraRadius, out, wanted, walls))
      clear = std::max(0.0f, hit->distance);
  if (clear < clear_distance_)
    clear_distance_ = clear;  // in at once
  else
    clear_distance_ = std::min(clear, clear_distance_ + kClearOutSpeed * dt());
  if (clear_distance_ >= wanted) clear_distance_ = kNoWall;
  // The rig looks at the follow point: its forward leads there.
  float inward = clear_distance_ < wanted ? wanted - clear_distance_ : 0.0f;
  engine::Vec3 at = pivot_rest_ + engine::Vec3(0, 0, inward);
  if (pivot_->local_position() != at) pivot_->set_local_position(at);
}

void FreeCameraPlayer::glide_in() {
  if (EndFristLearp || CarCam) return;
  if (!glide_started_) {
    glide_started_ = true;
    engine::Vec3 player = playerBody ? playerBody->object().position() : follow_point();
    FristDisToPlayer = engine::distance(object().position(), player);
    Distances[IndexCamPos] = FristDisToPlayer;
  }
  if (Distances[IndexCamPos] > GetFristDistance[IndexCamPos])
    Distances[IndexCamPos] -= kGlideSpeed * dt();
  else
    EndFristLearp = true;
}

void FreeCameraPlayer::car_distance() {
  if (!CarCam || wallpush || !endReset || !EndFristLearp) return;
  if (IsGroumdeCar) {
    for (size_t i = 0; i < Distances.size(); ++i)
      Distances[i] =
          engine::lerp(Distances[i], entry(CarDis, static_cast<int>(i)), kCarDistanceRate * dt());
    if (OnAir) {
      if (world().time().time_scale == TimeSlow) world().time().time_scale = 1;
      OnAir = false;
    }
  } else {
    for (float& d : Distances) d = engine::lerp(d, JumpDisAct, JumpDisActSpeed * dt());
    OnAir = true;
  }
}

void FreeCameraPlayer::target_yaw() {
  if (MouseMoveLook) return;
  if (LookBack) {
    RotationVector.y = follow_yaw() + 180;
  } else if (!CarCam) {
    RotationVector.y = follow_yaw();
  } else if (OnAir) {
    // Airborne: keep the yaw of the take-off.
  } else {
    engine::SceneObject* car = CarTrans ? CarTrans.get() : CameraFollowObj.get();
    engine::RigidBody* b = CamFalowObjRb ? CamFalowObjRb.get() : car_body();
    float car_yaw = car ? car->euler().y : follow_yaw();
    bool reversing = b && car && glm::dot(b->velocity(), car->forward()) < kReverseSpeed;
    RotationVector.y = reversing ? car_yaw + 180 : car_yaw;
  }
}

void FreeCameraPlayer::distance_reset() {
  if (endReset || wallpush) return;
  const float step = dt();
  if (!CarCam) {
    if (world().time().frame_count % kBackRayEvery == 0) {
      auto* physics = world().system<engine::PhysicsWorld>();
      StartResestcam =
          physics && !physics->raycast(object().position(), -object().forward(), kBackRayLength);
    }
    if (!StartResestcam) return;
    bool growing = false;
    for (size_t i = 0; i < Distances.size(); ++i) {
      if (Distances[i] >= entry(GetFristDistance, static_cast<int>(i))) continue;
      growing = true;
      Distances[i] += kFootGrowSpeed * step;
      if (i < Heightsets.size())
        Heightsets[i] = engine::move_towards(
            Heightsets[i], entry(FristHeightsets, static_cast<int>(i)), kFootHeightRate * step);
    }
    if (!growing) {
      endReset = true;
      StartResestcam = false;
    }
  } else {
    engine::RigidBody* b = CamFalowObjRb ? CamFalowObjRb.get() : car_body();
    if (!b || glm::length(b->velocity()) <= kCarResetSpeed) return;
    bool growing = false;
    for (size_t i = 0; i < Distances.size(); ++i) {
      if (Distances[i] >= entry(CarDis, static_cast<int>(i))) continue;
      growing = true;
      Distances[i] += kCarGrowSpeed * step;
      if (i < Heightsets.size())
        Heightsets[i] = engine::move_towards(
            Heightsets[i], entry(FristHeightsets, static_cast<int>(i)), kCarHeightRate * step);
    }
    if (!growing) endReset = true;
  }
}

void FreeCameraPlayer::slow_motion() {
  engine::Time& t = world().time();
  engine::RigidBody* b = car_body();
  if (IsGroumdeCar) {
    timerTSA = 0;
    if (t.time_scale == TimeSlow) t.time_scale = 1;
    return;
  }
  if (!b) return;
  if (glm::length(b->velocity()) > kSlowJumpSpeed) {
    timerTSA += dt();
    if (timerTSA >= kSlowJumpDelay) {
      RotationVector.y = (CarTrans ? CarTrans->euler().y : follow_yaw()) - kSideViewYaw;
      t.time_scale = TimeSlow;
    }
  } else {
    if (t.time_scale == TimeSlow) t.time_scale = 1;
    timerTSA = 0;
  }
}

void FreeCameraPlayer::obstacle_check() {
  const float step = dt();
  if (wallpush && IsGroumdeCar) {
    for (float& d : Distances) d = engine::move_towards(d, kWallDistance, kWallCloseRate * step);
    for (float& h : Heightsets) h = engine::move_towards(h, h * 0.5f, kWallDropRate * step);
  }
  CamHitOtherObj = !ListGish.empty();
  if (CamHitOtherObj) {
    wallpush = true;
  } else if (!targetHide) {
    const std::vector<float>& saved = CarCam ? CarDis : GetFristDistance;
    for (size_t i = 0; i < Distances.size(); ++i)
      if (Distances[i] < entry(saved, static_cast<int>(i))) endReset = false;
    wallpush = false;
  }
  if (world().time().frame_count % kHideCheckEvery == 0) {
    auto* physics = world().system<engine::PhysicsWorld>();
    auto hit = physics ? physics->linecast(object().position(), follow_point(), CollisionLy)
                       : std::nullopt;
    if (hit && !tagged_player_or_car(hit->object)) {
      wallpush = true;
      targetHide = true;
    } else {
      targetHide = false;
    }
  }
}

// ---- Dragging and taps -------------------------------------------------------------------

void FreeCameraPlayer::drag_look_read() {
  auto* input = world().system<engine::InputSystem>();
  const engine::Pointer* p = input ? input->primary() : nullptr;
  // Screen y counts from the top here: the upper half is above the middle.
  bool upper_half_held = p && p->held && p->position.y < world().screen().height * 0.5f;
  if (!upper_half_held) {
    MouseMoveLook = false;
    return;
  }
  xRot = input->axis("Mouse X") * kDragScale;
  RotForce += xRot;
  if (std::abs(xRot) <= kFastDrag) return;
  Player* player = playerBody ? playerBody->object().get_component<Player>() : nullptr;
  bool standing = player && player->GetAnimForward == 0;
  MouseMoveLook = CarCam || standing;
}

void FreeCameraPlayer::drag_look_apply() {
  if (MouseMoveLook)
    RotationVector.y = follow_yaw() - RotForce;
  else
    RotForce = 0;
}

void FreeCameraPlayer::tap_selection() {
  if (CarCam || !Cm) return;
  auto* input = world().system<engine::InputSystem>();
  auto* physics = world().system<engine::PhysicsWorld>();
  if (!input || !physics) return;
  engine::Ray ray = Cm->screen_point_to_ray(input->primary_position());
  auto hit = physics->raycast(ray.origin, ray.direction, kTapRayLength, LyIngoreClick);
  if (!hit || !hit->object) return;
  for (engine::SceneObject* o = hit->object; o; o = o->parent()) {
    if (CarsInfoController* info = o->get_component<CarsInfoController>()) {
      CarsInfoControllerSc = info;
      info->GetClick();
      return;
    }
  }
}

// ---- Contacts of the rig ---------------------------------------------------------------------

void FreeCameraPlayer::on_contact_begin(const engine::Contact& c) {
  if (!c.object || tagged_player_or_car(c.object)) return;
  getOther = c.object;
  for (const ObjRef& r : ListGish)
    if (r.get() == c.object) return;
  ListGish.push_back(c.object);
}

void FreeCameraPlayer::on_contact_end(const engine::Contact& c) {
  std::erase_if(ListGish, [&](const ObjRef& r) { return !r || r.get() == c.object; });
}

// ---- Fields and bound methods ------------------------------------------------------------

void FreeCameraPlayer::list_fields(engine::FieldList& f) {
  add_layer_mask_field(f, "LyIngoreClick", LyIngoreClick);
  f.add("PlayrFail", PlayrFail);
  f.add("CameraFollowObj", CameraFollowObj);
  f.add("CamFalowObjRb", CamFalowObjRb);
  f.add("CarTrans", CarTrans);
  f.add("HeightsetsCar", HeightsetsCar);
  f.add("HeightsetsPlayer", HeightsetsPlayer);
  f.add("Heightsets", Heightsets);
  f.add("Distances", Distances);
  f.add("RotationDamping", RotationDamping);
  f.add("JumpDisAct", JumpDisAct);
  f.add("JumpDisActSpeed", JumpDisActSpeed);
  f.add("CarDis", CarDis);
  f.add("CarCam", CarCam);
  f.add("IsGroumdeCar", IsGroumdeCar);
  f.add("InWaring", InWaring);
  f.add("IndexCamPos", IndexCamPos);
  f.add("StopCamera", StopCamera);
  f.add("EndFristLearp", EndFristLearp);
  f.add("TimeSlow", TimeSlow);
  add_layer_mask_field(f, "CollisionLy", CollisionLy);
  f.add("playerBody", playerBody);
  f.add("LookBack", LookBack);
  f.add("SpeedFailCam", SpeedFailCam);
}

void FreeCameraPlayer::list_methods(engine::MethodList& m) {
  m.add("PlayerCamSets", [this] { PlayerCamSets(); });
  m.add("CarCamSets", [this] { CarCamSets(); });
  m.add("SetFristHeighest", [this] { SetFristHeighest(); });
  m.add("LookBackDown", [this] { LookBackDown(); });
  m.add("LookBackUp", [this] { LookBackUp(); });
  m.add("MouseDragDowne", [this] { MouseDragDowne(); });
  m.add("MouseDragUp", [this] { MouseDragUp(); });
}

}  // namespace game
