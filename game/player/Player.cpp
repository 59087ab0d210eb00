/*
 * Runs the player character: looks up its components once, then on every frame works through
 * vehicle, movement, combat and health steps before applying gravity and reporting death to
 * GameState. Move() turns a stick vector into a turn of the body and the animator's "Forward"
 * value; on_foot_block() reads that value back into GetAnimForward, which steers the walk cap and
 * the letting go of ladders. CheakingIsGrounding() measures falls while gravity() and Jumping() do
 * the vertical motion, and they share WaitingFalling, ClimbingTMod, InFall and jump. The button
 * methods only flip flags that these steps pick up later.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/frontend/ScreenFade.h"
#include "game/gamestate/GameState.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/PlayerHelp.h"
#include "game/player/PlayerShooting.h"
#include "game/population/AiControl.h"
#include "game/utilities/Partner.h"
#include "game/vehicles/CarController.h"

namespace game {
namespace {

constexpr float kGraceSeconds = 3;         // gravity waits this long after start or a scene change
constexpr float kFallStartHeight = 2;      // metres of ground distance that make a fall
constexpr float kFallDamageHeight = 5;     // metres: higher falls hurt on landing
constexpr float kJumpSpeed = 4.8f;         // m/s upwards at take-off
constexpr float kJumpForwardStep = 0.05f;  // metres forward on every frame of a jump
constexpr float kLowHealth = 20;           // below this the health display pulses
constexpr float kStickDeadZone = 0.01f;    // stick travel read as centred
constexpr float kWalkForward = 0.5f;       // "Forward" held by walking
constexpr float kForwardDamp = 0.5f;       // seconds, damp time of "Forward" while steering
constexpr float kFollowerSpacing = 7;      // metres between followers placed by ActiveThis
constexpr float kLetGoOfLadder = -0.25f;   // "Forward" of a climb down that lets go on the ground
constexpr float kFullPush = 0.99f;         // stick travel (0..1) of a full push

}  // namespace

// ---- Start-up ------------------------------------------------------------------------

void Player::on_first_frame() {
  // Holds back gravity and fall detection until CheakingIsGrounding() has counted the grace time.
  // That count advances only on frames that reach on_foot_block().
  WaitingFalling = true;
  engine::World& w = world();
  Anim = object().get_component<engine::Animator>();
  if (Anim && !AnimContSet.empty()) {
    if (auto controller = engine::find_animator_controller(AnimContSet))
      Anim->set_controller(controller);
    else
      engine::log::warn("Player: no animator controller named \"" + AnimContSet + "\"");
  }
  if (engine::SceneObject* gs = w.find_with_tag("GameState"))
    GameStateSc = gs->get_component<GameState>();
  PlayerShootingSc = object().get_component<PlayerShooting>();
  if (CameraPlayer) CameraPlayerScript = CameraPlayer->get_component<FreeCameraPlayer>();
  // Needs both lookups above: GameState gets its camera script from here, and gets an empty one
  // when CameraPlayer is not set.
  if (GameStateSc) GameStateSc->CameraPlayerScript = CameraPlayerScript;
  // A reference that is already set wins; the tag search only fills an empty one.
  if (!AiControlSc)
    if (engine::SceneObject* ai = w.find_with_tag("AI_Control"))
      AiControlSc = ai->get_component<AiControl>();
  if (engine::SceneObject* cars = w.find_with_tag("CarsController"))
    carControllerScript = cars->get_component<CarController>();
  MotorControllerSc =
      find_partner(w.find_with_tag("MotorsControllers"), not_built::MotorController);
  rb = body = object().get_component<engine::RigidBody>();
  if (TxtHealth) TxtHealth->text = std::to_string(Health);
  // Health runs to 100 while the bar fills from 0 to 1, so 75 health gives 0.75.
  if (Healthbar) Healthbar->fill_amount = Health * 0.01f;
  cc = object().get_component<engine::CharacterController>();
  CapsColl = object().get_component<engine::CapsuleCollider>();
  if (cc) getFtistCCHight = cc->height();
  endLookingDoor = endRay = false;
  ExitComp = true;
  if (Anim) SpineBone = Anim->humanoid_bone(engine::HumanBone::Spine);
  fristRot = object().rotation();
  if (FristFade) Fadingin();
}

// Looks again on each call while the reference is empty, so it also works before on_first_frame()
// or after the component is replaced. It can still return null, which callers have to test.
engine::CharacterController* Player::controller() {
  if (!cc) cc = object().get_component<engine::CharacterController>();
  return cc.get();
}

engine::Vec3 Player::world_gravity() const {
  auto* physics = world().system<engine::PhysicsWorld>();
  return physics ? physics->gravity() : engine::Vec3(0, -9.81f, 0);
}

float Player::forward_param() const {
  // Without an animator the player reads as standing still.
  return Anim ? Anim->get_float("Forward") : 0;
}

void Player::damp_forward(float target, float damp_time, float step) {
  if (Anim) Anim->set_float("Forward", target, damp_time, step);
}

// ---- The loop -------------------------------------------------------------------------

void Player::after_frame() {
  ExplosionEffect();
  if (!Dead) {
    StopMove();
    if (Anim) Anim->set_bool("ClimbingT", ClimbingTMod);
    if (drivering) {
      Drivering();
    } else if (!Motordrivering && !Crouching) {
      // This branch is chosen before the car entry steps run, which is why on_foot_block() tests
      // drivering again at its end.
      on_foot_block();
    }
    if (Crouching) {
      GoinToCar = false;
      // on_foot_block() is skipped while crouching, so the stick direction is refreshed here;
      // Move() needs it to notice the forward push that stands the player up.
      if (auto* help = object().get_component<PlayerHelp>()) dirc = help->dir;
    }
    if (ExitCarBool_L) {
      // The left side wins when both exit flags are set, and timerExit goes back to zero only when
      // neither is.
      ExitCar();
    } else if (ExitCarBool_R) {
      CheakRChair();
      if (WaitForExitSarneshin)
        SendToActorsExitCar();
      else
        ExitCar();
    } else {
      timerExit = 0;
    }
    if (Tumbling) dive_step(dt());
    Waring();
    if (Health < kLowHealth) low_health_pulse();
    if (GetHit) refBoneGetHit();
    ExitMotor();
    Pert();
    // The steps below still run on this frame; the Dead branch after gravity() already sees the
    // flag, so death is reported without a frame of delay.
    if (Health <= 0) Dead = true;
    if (SetExitFast) ExitCar();
    weapon_keys();
    ReloadingGun();
    TaxiDriveringCont();
  }
  // Outside the Dead test, so a player killed in the middle of a fall goes on dropping.
  gravity();
  if (Dead) {
    if (Anim) {
      Anim->set_bool("Dead", true);
      // Nobody is left to take back a reaction or a blow asked for: he only lies there.
      Anim->set_int("GetPounch", 0);
      Anim->set_int("Pounch", 0);
    }
    if (GameStateSc) GameStateSc->PlayerDeadAndDasgir(true, false, false);
  }
  // Not an alternative to the Dead branch: with both flags set, both calls are made, this one
  // last, and they repeat on each frame the flags hold.
  if (Dastgir && GameStateSc) GameStateSc->PlayerDeadAndDasgir(false, true, false);
}

void Player::on_foot_block() {
  if (auto* help = object().get_component<PlayerHelp>()) dirc = help->dir;
  // Has to be read before CheakingIsGrounding(), which compares it with the ladder threshold, and
  // it is the value Move() uses for its walk cap.
  GetAnimForward = forward_param();
  car_entry_steps();
  CheakingIsGrounding();
  if (drivering) Drivering();
}

void Player::StopMove() {
  if (!StopMoveing) return;
  // The present "Forward" value doubles as the damp time, so a slow walk stops sooner than a run;
  // the fourfold step shortens both.
  damp_forward(0, forward_param(), 4 * dt());
}

// ---- Movement ---------------------------------------------------------------------------

void Player::Move(engine::Vec3 move) {
  if (drivering || Dead) return;
  const float step = dt();
  if (GoinToCar || GoinToMotor) {
    // On the way to a vehicle the stick neither turns the player nor changes "Forward"; that is
    // left to the entry steps.
    m_forwardAmount = 0;
  } else {
    // The stick pushed to its rim walks out of a fist fight (a push reaches 1 at most,
    // give or take rounding).
    if (glm::length(move) >= kFullPush && GetTargetAttack) CanselAttack();
    // Only longer vectors are shortened, so a half push keeps its half strength. For example (3,
    // 0, 4) becomes (0.6, 0, 0.8).
    if (glm::length(move) > 1) move = glm::normalize(move);
    engine::Vec3 local = object().inverse_transform_direction(move);
    // Signed angle in radians from the facing direction to the stick: 0 straight ahead, about 1.57
    // to the right. A centred stick gives atan2(0, 0), which is 0, so the body does not turn.
    if (!DriverDoor) m_turnAmount = std::atan2(local.x, local.z);
    m_forwardAmount = local.z;
    if (!ClimbingTMod) {
      // The rate grows with the forward part of the push: 0.5 gives 270. A push straight to the
      // right has no forward part, so it turns at 1.57 * 180, about 283 per second. Climbers are
      // left out so that they keep facing the ladder.
      turnSpeed = engine::lerp(180.0f, 360.0f, m_forwardAmount);
      object().rotate({0, m_turnAmount * turnSpeed * step, 0});
    }
    // The second way out of a crouch besides BtnSit(); the animator flag and Crouching have to
    // change together.
    if (dirc.z > 0.5f && Crouching) {
      if (Anim) Anim->set_bool("Sit", false);
      Crouching = false;
    }
    if (std::abs(dirc.z) > kStickDeadZone || std::abs(dirc.x) > kStickDeadZone) {
      if (Speed) {
        damp_forward(m_forwardAmount, kForwardDamp, step);
      } else if (GetAnimForward < kWalkForward) {
        // Below the walk value the target is the whole push, so "Forward" climbs briskly; once
        // past it the branch below pulls it back. With a full push, 0.4 heads for 1 and 0.52 heads
        // for 0.5, which keeps the player near a walk.
        damp_forward(m_forwardAmount, kForwardDamp, step);
      } else {
        // Held at the walk, or below it when the move asks for less: a climber
        // who pulls back while climbing on is not kept climbing up.
        damp_forward(std::min(m_forwardAmount, kWalkForward), kForwardDamp, step);
      }
    } else {
      // With the stick centred, time counts four times over, so stopping is quicker than starting.
      damp_forward(m_forwardAmount, kForwardDamp, 4 * step);
    }
  }
  // Eases the animator towards the current GunLevel by a fraction dt of the remaining gap: at 60
  // frames a second, going from 0 to 1 starts with a step of about 0.017.
  if (Anim)
    Anim->set_float("GunLevel",
                    engine::lerp(Anim->get_float("GunLevel"), static_cast<float>(GunLevel), step));
}

void Player::gravity() {
  if (ClimbingTMod || WaitingFalling || InWater || drivering || Tumbling) return;
  engine::CharacterController* c = controller();
  if (jump) {
    Jumping();
    if (Anim && Anim->current_state(0).has_tag("Jumping")) Anim->set_bool("Jump", false);
    // Tested after Jumping() has moved the controller: a take-off that has left the ground keeps
    // the jump alive, and touching down ends it.
    if (c && c->is_grounded()) {
      jump = false;
      Gelhava = false;
    }
  } else {
    // Cleared between jumps; left set, the next jump would be taken for a landing as soon as it
    // began.
    Gelhava = false;
  }
  moveVector = engine::Vec3(0);
  // Constant fall speed: the gravity vector is used as a velocity.
  if (c && !c->is_grounded() && !jump) moveVector = world_gravity();
  if (c && c->enabled()) c->move(moveVector * dt());
}

void Player::Jumping() {
  if (Dead || InWater) return;
  if (InFall) {
    if (Anim) Anim->set_bool("Jump", false);
    jump = false;
    return;
  }
  engine::CharacterController* c = controller();
  // Gelhava records that the animator has reached its jumping state. Being grounded means take-off
  // before that and landing after it, so without the flag a landing would launch the player again.
  if (Anim && Anim->current_state(0).has_tag("Jumping")) {
    Gelhava = true;
  } else if (c && c->is_grounded()) {
    if (Gelhava) {  // landed
      if (Anim) {
        Anim->set_bool("EndJumping", true);
        Anim->set_bool("Jump", false);
      }
      jump = false;
    } else {  // take-off
      if (Anim) Anim->set_bool("Jump", true);
      // Assigned rather than added, which drops the downward speed left from the last jump. With
      // gravity of 9.81 the rise peaks at 4.8² / 19.62, about 1.17 metres, after half a second.
      moveDirection.y = kJumpSpeed;
    }
  }
  moveDirection.y += world_gravity().y * dt();
  if (c) c->move(moveDirection * dt());
  object().translate({0, 0, kJumpForwardStep});
}

void Player::CheakingIsGrounding() {
  engine::CharacterController* c = controller();
  if (WaitingFalling) {
    timerWaitingStopFalling += dt();
    if (timerWaitingStopFalling > kGraceSeconds) {
      WaitingFalling = false;
      timerWaitingStopFalling = 0;
      // A controller that was switched off for the grace time comes back here, before gravity()
      // runs later in the same frame.
      if (c && !c->enabled()) c->set_enabled(true);
    }
    return;
  }
  if (ClimbingTMod) {
    // Climbing down onto the ground at the foot of a ladder lets go of it.
    if (c && c->is_grounded() && GetAnimForward < kLetGoOfLadder) ClimbingTMod = false;
    return;
  }
  if (c && c->is_grounded()) {
    Frist = false;
    if (Anim) Anim->set_bool("Fall", false);
    InFall = false;
    // Must come before the reset below, which wipes the measured height. A fall from 7.3 metres
    // passes 15 (14.6 rounded), while exactly 5 metres costs nothing.
    if (MaxDisOfGround > kFallDamageHeight)
      HealthDesc(0, static_cast<int>(engine::round_half_even(MaxDisOfGround * 2)), true);
    MaxDisOfGround = -1;
    return;
  }
  // Until the first touch of the ground clears Frist, no height is measured, so being placed in
  // the air does not count as a fall.
  if (Frist) return;
  bool hit_ground = false;
  if (auto* physics = world().system<engine::PhysicsWorld>()) {
    // The ray starts at the feet, inside the character's own capsule: skip it.
    for (const engine::RaycastHit& hit :
         physics->raycast_all(object().position(), -object().up())) {
      if (hit.object && hit.object->is_child_of(&object())) continue;
      // Only the first hit outside the player's own objects is used, so the hits have to arrive
      // nearest first for this to be the ground right below.
      DisOfGround = hit.distance;
      // The distance shrinks on the way down, so the greatest one is kept for the damage on
      // landing.
      MaxDisOfGround = std::max(MaxDisOfGround, DisOfGround);
      hit_ground = true;
      break;
    }
  }
  // With nothing below to measure, only the animation changes: InFall and the recorded height stay
  // as they were.
  if (!hit_ground && Anim) Anim->set_bool("Fall", true);
  if (MaxDisOfGround > kFallStartHeight) {
    InFall = true;
    if (Anim) Anim->set_bool("Fall", true);
  }
}

// ---- Story levels and buttons ------------------------------------------------------------

void Player::ActiveThis(engine::SceneObject* playerPos) {
  // Followers line up along world x from playerPos: the first stands on it, the next at 7 metres,
  // then 14. An empty entry still uses up its place, and a null playerPos wakes the followers
  // without moving them. The player is not moved in either case.
  object().set_active(true);
  for (size_t i = 0; i < ActorFallowing.size(); ++i) {
    engine::SceneObject* actor = ActorFallowing[i].get();
    if (!actor) continue;
    actor->set_active(true);
    if (playerPos)
      actor->set_position(playerPos->position() +
                          engine::Vec3(kFollowerSpacing * static_cast<float>(i), 0, 0));
  }
}

void Player::DeactiveThis() {
  for (const ObjRef& actor : ActorFallowing)
    if (actor) actor->set_active(false);
  // Dropping destroyed followers closes the gaps they would leave in the next ActiveThis() line.
  std::erase_if(ActorFallowing, [](const ObjRef& a) { return !a; });
  object().set_active(false);
}

void Player::resetJoy() {
  if (auto* help = object().get_component<PlayerHelp>()) help->SetNewPos();
}

void Player::Fadingin() {
  if (!FristFade) return;
  FristFade->set_active(true);
  if (auto* fade = FristFade->get_component<ScreenFade>()) fade->SetFadeIn();
}

void Player::FadingOut() {
  if (!FristFade) return;
  FristFade->set_active(true);
  if (auto* fade = FristFade->get_component<ScreenFade>()) fade->SetFadeOut();
}

void Player::BtnSpeed() {
  Speed = !Speed;
}

void Player::BtnJump() {
  // Only asks for the jump; gravity() sees the flag and Jumping() performs the take-off.
  if (!Crouching && !drivering && !jump) jump = true;
}

void Player::BtnSit() {
  // A jump has to end before a crouch can begin, just as BtnJump() refuses while crouching.
  if (jump || drivering) return;
  Crouching = !Crouching;
  if (Anim) Anim->set_bool("Sit", Crouching);
}

// ---- Fields and bound methods ------------------------------------------------------------

void Player::list_fields(engine::FieldList& f) {
  // Each name is written out apart from its member, so renaming a member does not change the name
  // it is listed under.
  f.add("Dead", Dead);
  f.add("Dastgir", Dastgir);
  f.add("Wanted", Wanted);
  f.add("Health", Health);
  f.add("Weapon", Weapon);
  f.add("AnimContSet", AnimContSet);
  f.add("ClimbingTMod", ClimbingTMod);
  f.add("CarObj", CarObj);
  f.add("DriverDoor", DriverDoor);
  f.add("CameraPlayer", CameraPlayer);
  f.add("PlayerParent", PlayerParent);
  f.add("FootSteps", FootSteps);
  f.add("FristFade", FristFade);
  f.add("ActorFallowing", ActorFallowing);
  f.add("WaitingFalling", WaitingFalling);
  f.add("StopMoveing", StopMoveing);
  f.add("InWater", InWater);
  f.add("MaxDisOfGround", MaxDisOfGround);
  f.add("InFall", InFall);
  f.add("drivering", drivering);
  f.add("Motordrivering", Motordrivering);
  f.add("TxtHealth", TxtHealth);
  f.add("Healthbar", Healthbar);
  f.add("Speed", Speed);
  f.add("jump", jump);
  f.add("Crouching", Crouching);
  f.add("GetHit", GetHit);
  f.add("PertActive", PertActive);
  f.add("GunLevel", GunLevel);
  f.add("LoadScreen", LoadScreen);
  f.add("GoinToCar", GoinToCar);
  f.add("GoinToMotor", GoinToMotor);
  f.add("ExitCarBool_L", ExitCarBool_L);
  f.add("ExitCarBool_R", ExitCarBool_R);
  f.add("SetExitFast", SetExitFast);
  list_health_fields(f);
  list_combat_fields(f);
  list_vehicle_fields(f);
}

void Player::list_methods(engine::MethodList& m) {
  // The lambdas hold a bare pointer to this player, so they must not be called once it is
  // destroyed.
  m.add("BtnSpeed", [this] { BtnSpeed(); });
  m.add("BtnJump", [this] { BtnJump(); });
  m.add("BtnSit", [this] { BtnSit(); });
  m.add("FadingOut", [this] { FadingOut(); });
  m.add("Fadingin", [this] { Fadingin(); });
  m.add("resetJoy", [this] { resetJoy(); });
  m.add("DeactiveThis", [this] { DeactiveThis(); });
  m.add("addRb", [this] { addRb(); });
  list_health_methods(m);
  list_combat_methods(m);
  list_vehicle_methods(m);
}

}  // namespace game
