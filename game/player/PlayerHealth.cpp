// The player's health: damage from blows, shots, falls and explosions, the
// health display, the flinch when shot, the throw off a motorbike and the
// flight after an explosion.
#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/player/HealthTextAction.h"
#include "game/player/Player.h"

namespace game {

namespace {

constexpr int kHeavyDamage = 20;  // damage above this is taken as it is, not drawn
constexpr int kLeastDamage = 5;   // a blow, a shot or a small fall costs 5..9 points
constexpr int kMostDamage = 9;
constexpr float kFlinchDepth = 0.16f;  // how far the spine's quaternion bends when shot
constexpr float kFlinchRate = 2;       // per second, out and back
constexpr float kThrowSpeed = 30;      // m/s forward off the motorbike
constexpr float kThrowLift = 8;        // m/s upwards, less kThrowLiftLoss × the frame time
constexpr float kThrowLiftLoss = 20;
constexpr float kThrownHeight = 0.5f;  // metres: the controller's height while thrown
constexpr const char* kThrownState = "Pert_Motor_1";

HealthTextAction* pulse_on(const engine::Component* display) {
  return display ? display->object().get_component<HealthTextAction>() : nullptr;
}

}  // namespace

// ---- Damage ----------------------------------------------------------------------------

// Blows, shots and falls: at 1 point anything kills; a heavy amount is taken
// as it is; anything else costs 5 to 9 points, and a blow plays its reaction.
void Player::HealthDesc(int GetPounchNum, int GetHigth, bool punching) {
  if (Health < 2) {
    Health = 0;
  } else if (GetHigth > kHeavyDamage) {
    Health = std::max(0, Health - GetHigth);
  } else {
    Health = std::max(0, Health - random().range_int(kLeastDamage, kMostDamage + 1));
    if (punching && Anim) Anim->set_int("GetPounch", GetPounchNum);
  }
  if (HealthTextAction* pulse = pulse_on(Healthbar.get())) pulse->ActiveAction();
  // The number follows the bar: a display showing the health before the blow would lie.
  show_health();
}

void Player::GetBullet() {
  GetHit = true;
  HealthDesc(0, kHeavyDamage, false);
}

// A blast farther away hurts less; one so far that the amount comes out below
// nothing does no harm (it never heals).
void Player::GetExploForce(int DecHealth) {
  Health = std::max(0, Health - std::max(0, DecHealth));
  low_health_pulse();
  show_health();
}

void Player::on_contact_begin(const engine::Contact& c) {
  if (!c.object || c.object->tag() != "Bullet") return;
  GetHit = true;
  HealthDesc(0, kHeavyDamage, false);
}

void Player::show_health() {
  if (TxtHealth) TxtHealth->text = std::to_string(Health);
  if (Healthbar) Healthbar->fill_amount = Health * 0.01f;
}

// Both displays pulse: every frame while health is low, so they never stop.
void Player::low_health_pulse() {
  for (const engine::Component* display : {static_cast<const engine::Component*>(TxtHealth.get()),
                                           static_cast<const engine::Component*>(Healthbar.get())})
    if (HealthTextAction* pulse = pulse_on(display)) pulse->ActiveAction();
}

// ---- The flinch when shot ---------------------------------------------------------------

// Runs after the animation has posed the skeleton (the loop is an after-frame
// callback), so the bend shows on top of whatever the body is doing; the next
// pose puts the spine back, so nothing adds up from frame to frame. The bend is
// added to the spine's own rotation, so it looks the same whichever way he faces.
void Player::refBoneGetHit() {
  if (SpineBone) {
    engine::Quat q = SpineBone->local_rotation();
    SpineBone->set_local_rotation(
        engine::quat_xyzw(q.x + rotBone.x, q.y + rotBone.y, q.z + rotBone.z, q.w) *
        engine::quat_from_euler(SpineOffset));
  }
  const float step = kFlinchRate * dt();
  if (rotBone.z < kFlinchDepth && !backPosSpine) {
    rotBone.z += step;
    return;
  }
  backPosSpine = true;
  if (rotBone.z > 0) {
    rotBone.z -= step;
    return;
  }
  rotBone.z = 0;
  backPosSpine = false;
  GetHit = false;
}

// ---- Thrown off a motorbike --------------------------------------------------------------

void Player::Pert() {
  if (PertActive) throw_step();
  shangolipangoli();
}

void Player::throw_step() {
  object().set_parent(nullptr);
  if (Anim) Anim->set_bool("Pert", true);
  if (engine::CharacterController* c = controller()) {
    if (!thrown_) {
      // Shortened about its foot, so the body lies on the street, not above it.
      thrown_ = true;
      standing_center_ = c->center();
      const float foot = standing_center_.y - c->height() * 0.5f;
      c->set_height(kThrownHeight);
      c->set_center({standing_center_.x, foot + kThrownHeight * 0.5f, standing_center_.z});
    }
    c->set_enabled(true);
  }
  for (const ObjRef& foot : FootSteps)
    if (foot) foot->set_active(true);
  const float step = dt();
  pertDirection = object().forward() * kThrowSpeed;
  pertDirection.y = kThrowLift - kThrowLiftLoss * step;
  if (engine::CharacterController* c = controller()) c->move(pertDirection * step);
}

// The throw ends where the flying body meets anything once the fall has begun.
void Player::on_controller_hit(const engine::ControllerHit&) {
  if (!PertActive || !Anim || !Anim->current_state(0).is_name(kThrownState)) return;
  if (engine::CharacterController* c = controller()) {
    c->set_height(getFtistCCHight);
    if (thrown_) c->set_center(standing_center_);
  }
  thrown_ = false;
  pertHit = true;
  Anim->set_bool("Pert", false);
  PertActive = false;
}

// Upright again after the throw: only the tilt the character had at the start is kept.
void Player::shangolipangoli() {
  if (!pertHit) return;
  object().set_rotation(engine::quat_xyzw(0, 0, fristRot.z, object().rotation().w));
  pertHit = false;
}

// ---- The flight after an explosion --------------------------------------------------------

void Player::GetExplosion(bool SetExploPos, float GetTime) {
  // Without a flight to end it, the body would stay loose and the controller off for good.
  if (!SetExploPos) return;
  Exploing = true;
  MaxTimerExplo = GetTime;
  TimerExplo = 0;
  engine::CharacterController* c = controller();
  if (c) c->set_enabled(false);
  if (!CapsColl && !flight_shape_ && c) {
    // The figure has no solid shape of its own: the body flies as the controller's capsule.
    auto* shape = object().add_component<engine::CapsuleCollider>();
    shape->set_radius(c->radius());
    shape->set_height(c->height());
    shape->set_center(c->center());
    flight_shape_ = shape;
  }
  engine::RigidBody* body = object().get_component<engine::RigidBody>();
  if (!body) {
    body = object().add_component<engine::RigidBody>();
    body->set_continuous(true);
  }
  rb = body;
}

void Player::ExplosionEffect() {
  if (!Exploing) return;
  TimerExplo += dt();
  if (TimerExplo <= MaxTimerExplo) return;
  Exploing = false;
  TimerExplo = 0;
  if (rb) world().destroy(rb.get());
  rb = nullptr;
  if (flight_shape_) world().destroy(flight_shape_.get());
  flight_shape_ = nullptr;
  object().set_rotation(engine::quat_xyzw(0, 0, 0, 1));  // upright
  if (engine::CharacterController* c = controller()) c->set_enabled(true);
}

// ---- Fields and bound methods --------------------------------------------------------------

void Player::list_health_fields(engine::FieldList& f) {
  f.add("pertHit", pertHit);
  f.add("rotBone", rotBone);
  f.add("SpineOffset", SpineOffset);
  f.add("backPosSpine", backPosSpine);
  f.add("pertDirection", pertDirection);
  f.add("Exploing", Exploing);
  f.add("MaxTimerExplo", MaxTimerExplo);
  f.add("TimerExplo", TimerExplo);
}

void Player::list_health_methods(engine::MethodList&) {}

}  // namespace game
