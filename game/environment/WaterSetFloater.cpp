#include "game/environment/WaterSetFloater.h"

#include <limits>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "game/environment/WaterPhys.h"
#include "game/gamestate/GameState.h"
#include "game/player/Player.h"
#include "game/utilities/PutPlayerBack.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarsInfoController.h"

namespace game {
namespace {

constexpr float kSplashAbove = 2;  // metres above what fell in
constexpr float kFadeSpeed = 0.5f;
// How each rides the water: the level the lift is measured from, its depth range, the push.
constexpr float kBodyLevel = -8, kBodyThreshold = 3.5f, kBodyDown = -5;
constexpr float kSwimmerLevel = -10, kSwimmerThreshold = 1.5f, kSwimmerDown = -8;
constexpr float kMaxLeaveSeconds = 3;  // the most a way out of a sinking car may take

}  // namespace

void WaterSetFloater::on_first_frame() {
  find_partners();
}

void WaterSetFloater::find_partners() {
  if (!CarControllerSc)
    if (engine::SceneObject* cars = world().find_with_tag("CarsController"))
      CarControllerSc = cars->get_component<CarController>();
  if (!GameStateSc)
    if (engine::SceneObject* gs = world().find_with_tag("GameState"))
      GameStateSc = gs->get_component<GameState>();
  if (GameStateSc) {
    if (!PlayerObj) PlayerObj = GameStateSc->PlayerObj;
    if (!PlayerSc) PlayerSc = GameStateSc->PlayerSc;
  }
  if (!PlayerObj) PlayerObj = world().find_with_tag("Player");
  if (!PlayerSc && PlayerObj) PlayerSc = PlayerObj->get_component<Player>();
}

void WaterSetFloater::splash(engine::Vec3 at) {
  if (!WaterSplash) return;
  world().instantiate(*WaterSplash, at + engine::Vec3(0, kSplashAbove, 0), WaterSplash->rotation());
}

WaterPhys* WaterSetFloater::float_body(engine::SceneObject& o, engine::RigidBody* body, float level,
                                       float threshold, float down) {
  auto* phys = o.add_component<WaterPhys>();
  phys->rb = body;
  phys->WaterLevel = level;
  phys->FloatTreshold = threshold;
  phys->downeForce = down;
  WaterPhysSc = phys;
  PhysicsStepOn = true;
  return phys;
}

void WaterSetFloater::on_trigger_enter(const engine::TriggerEvent& e) {
  // Volumes (a car's sensor, the feet's triggers) overlap the water without being in it.
  if (!e.other || e.other->is_trigger()) return;
  find_partners();
  const engine::Collider& c = *e.other;
  // A body is one with all its colliders: the car, not the door that came in first.
  engine::RigidBody* body = c.attached_body();
  if (body && !body->object().get_component<WaterPhys>()) {
    body_falls_in(c, *body);
    return;
  }
  // Out of his car in the water he is already being rescued.
  if (!body && !ActiceForPlayer && c.object().compare_tag("Player") &&
      !c.object().get_component<WaterPhys>())
    player_falls_in(c);
}

void WaterSetFloater::body_falls_in(const engine::Collider& c, engine::RigidBody& body) {
  engine::SceneObject& o = body.object();
  splash(c.object().position());
  body.set_velocity({0, 0, 0});
  if (o.compare_tag("Car")) {
    auto* info = o.get_component<CarsInfoController>();
    if (info && info->InCar) {
      PlayerInCar = true;
      ActiceForPlayer = true;
      if (CarControllerSc) CarControllerSc->InWater = true;
    }
  }
  if (o.compare_tag("Player")) {
    PlayerInCar = false;
    ActiceForPlayer = true;
  }
  float_body(o, &body, kBodyLevel, kBodyThreshold, kBodyDown);
}

// On foot he has no body of his own: he gets one to float with until he is put back.
void WaterSetFloater::player_falls_in(const engine::Collider& c) {
  engine::SceneObject& o = c.object();
  splash(o.position());
  ActiceForPlayer = true;
  if (Player* p = o.get_component<Player>()) p->InWater = true;
  auto* controller = o.get_component<engine::CharacterController>();
  auto* shape = o.add_component<engine::CapsuleCollider>();
  if (controller) {
    shape->set_radius(controller->radius());
    shape->set_height(controller->height());
    shape->set_center(controller->center());
    controller->set_enabled(false);
  }
  PlayerFloatShape = shape;
  auto* body = o.add_component<engine::RigidBody>();
  body->set_constraints(engine::kFreezeRotation);  // he treads water upright
  body->set_velocity({0, 0, 0});
  PlayerRb = body;
  float_body(o, body, kSwimmerLevel, kSwimmerThreshold, kSwimmerDown);
}

void WaterSetFloater::on_physics_step() {
  if (!PhysicsStepOn || !ActiceForPlayer) return;
  rescue_step();
}

void WaterSetFloater::rescue_step() {
  if (SetExit) {
    end_rescue();
    return;
  }
  if (GameStateSc) GameStateSc->FadeOutScreen(kFadeSpeed);
  TimerExit += dt();
  if (TimerExit <= MaxTimeWateForExit) return;
  if (!SelectExitPoint) {
    choose_exit_point();
    return;
  }
  put_player_on_land();
}

void WaterSetFloater::choose_exit_point() {
  engine::SceneObject* player = PlayerObj.get();
  if (!player) return;
  GetDis.clear();
  MiniNum = std::numeric_limits<float>::max();
  for (const ObjRef& e : ExitPointsList) {
    const float d =
        e ? engine::distance(e->position(), player->position()) : std::numeric_limits<float>::max();
    GetDis.push_back(d);
    if (e && d < MiniNum) {
      MiniNum = d;
      SelectExitPoint = e;
    }
  }
  if (!SelectExitPoint && !warned_no_exit_) {
    warned_no_exit_ = true;
    engine::log::warn(
        "water: \"" + object().name() +
        "\" has no exit points (ExitPointsList): the player cannot be put back on land");
  }
}

void WaterSetFloater::put_player_on_land() {
  engine::SceneObject* player = PlayerObj.get();
  engine::SceneObject* exit = SelectExitPoint.get();
  if (!player || !exit) return;
  // At the wheel he leaves the car first, the car staying in the water; he is put on
  // land once he is out of it (the screen is black meanwhile).
  if (PlayerInCar && player_carrier(player) != player) {
    if (!LeavingCar && CarControllerSc) CarControllerSc->SetExitCar();
    LeavingCar = true;
    LeaveTimer += dt();
    if (LeaveTimer <= kMaxLeaveSeconds) return;
    // The way out is blocked somehow: he is taken out of the car.
    player->set_parent(PlayerSc ? PlayerSc->PlayerParent.get() : nullptr);
  }
  engine::log::info("water: the player is put back on land at \"" + exit->name() + "\"");
  put_player_back(world(), player, exit->position(), exit->rotation());
  SetExit = true;
  SelectExitPoint = nullptr;
  LeavingCar = false;
  LeaveTimer = 0;
}

void WaterSetFloater::end_rescue() {
  if (GameStateSc) GameStateSc->FadeInScreen(kFadeSpeed);
  SetExit = false;
  TimerExit = 0;
  if (engine::SceneObject* player = PlayerObj.get()) {
    if (auto* phys = player->get_component<WaterPhys>()) world().destroy(phys);
    if (PlayerRb) world().destroy(PlayerRb.get());
    if (PlayerFloatShape) world().destroy(PlayerFloatShape.get());
    if (!PlayerInCar) {
      if (Player* p = player->get_component<Player>()) p->InWater = false;
      if (auto* controller = player->get_component<engine::CharacterController>())
        controller->set_enabled(true);
    }
  }
  PlayerRb = nullptr;
  PlayerFloatShape = nullptr;
  PlayerInCar = false;
  ActiceForPlayer = false;
  PhysicsStepOn = false;
}

void WaterSetFloater::list_fields(engine::FieldList& f) {
  f.add("WaterSplash", WaterSplash);
  f.add("ExitPointsList", ExitPointsList);
  f.add("MaxTimeWateForExit", MaxTimeWateForExit);
  f.add("ActiceForPlayer", ActiceForPlayer);
  f.add("CarControllerSc", CarControllerSc);
  f.add("GameStateSc", GameStateSc);
  f.add("PlayerObj", PlayerObj);
  f.add("PlayerSc", PlayerSc);
  f.add("WaterPhysSc", WaterPhysSc);
  f.add("PlayerInCar", PlayerInCar);
  f.add("PlayerRb", PlayerRb);
  f.add("SelectExitPoint", SelectExitPoint);
  f.add("TimerExit", TimerExit);
  f.add("SetExit", SetExit);
  f.add("GetDis", GetDis);
  f.add("MiniNum", MiniNum);
  f.add("LeavingCar", LeavingCar);
  f.add("LeaveTimer", LeaveTimer);
}

}  // namespace game
