// A pedestrian's fights, hits and death: fighting back or fleeing when punched,
// closing in and punching, bullets, being knocked down by what drives into it,
// and dying into a body that the crowd, the ambulance and the police notice.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/Player.h"
#include "game/player/PlayerShooting.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/population/BodyDead.h"
#include "game/utilities/Partner.h"
#include "game/utilities/TimeDestroyObj.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr int kPunchDamage = 15;
constexpr int kBulletDamage = 50;
constexpr int kHeavyHitBelow = 30;  // health under which a blow knocks it back hard
constexpr int kHeavyReaction = 5;
constexpr float kPunchReach = 0.8f;   // metres: this close it stops closing in and punches
constexpr float kBackStep = -0.2f;    // "WalkSpeed" of the slight step back within reach
constexpr float kFightStance = 0.5f;  // "RedyAttack" while closing in
// km/h: a car nudging into someone at a walking pace startles him, it does not knock him down
constexpr float kKnockSpeed = 6;
constexpr float kStayInListFrom = 2;  // km/h: slower bodies leave the list once checked
constexpr float kLetGoBeyond = 1.5f;  // metres: a knocked-down body's hitter this far is gone
constexpr float kGetUpAfter = 3;      // seconds after the last contact
constexpr float kPushAlong = 50;      // newtons per km/h along the hitter's heading
constexpr float kPushUp = 5;          // newtons per km/h upward
// A person's weight: the hitting car shoves the body as it would a person, the push
// above only starting the fall.
constexpr float kBodyMass = 70;
constexpr float kBodyDrag = 1;      // 1/s: a body scraping along the street soon comes to rest
constexpr float kDeathBlast = 800;  // the blow of the car that killed it, at the car
constexpr float kDeathBlastRadius = 200;
constexpr float kDeathBlastLift = 0.08f;
constexpr int kWalkingLayer = 17;
constexpr int kBodiesLayer = 27;
constexpr float kChestHeight = 1.3f;  // metres: the ray's origin without a `raypos`

// Killers of these kinds are no crime the crowd or the police take up.
bool crowd_ignores(const SceneObject& killer) {
  for (const char* tag : {"Pepol_AI", "PepDead", "AI_HPolice", "Actor_AI", "Car_AI_Police"})
    if (killer.compare_tag(tag)) return true;
  return false;
}

float flat_distance(Vec3 a, Vec3 b) {
  a.y = b.y = 0;
  return engine::distance(a, b);
}

}  // namespace

// ---- Being punched and shot ---------------------------------------------------------------------

// The first blow decides for life whether it fights back or runs; a blow that
// lands while it already fights someone leaves that choice undrawn.
void AIPepolCity::RndSelectAttackOrFarar(SceneObject* GetTargetAttac, int HitPounchNum) {
  if (!TargerAttack && rndActionAttack == 0) rndActionAttack = random().range_int(1, 3);
  if (GetTargetAttac) {
    if (rndActionAttack == 1) {
      TargerAttack = GetTargetAttac;
    } else if (rndActionAttack == 2) {
      Farar = true;
      TargetFararObj = GetTargetAttac;
    }
    last_striker_ = GetTargetAttac;
  }
  GetPounchLevel = HitPounchNum;
  GetHit();
}

void AIPepolCity::GetHit() {
  timerAttack = 0;
  RndTimeAttack = 0;
  if (Health < kHeavyHitBelow) GetPounchLevel = kHeavyReaction;
  if (Anim) Anim->set_int("Get_Pounch", GetPounchLevel);
  GetPounchLevel = 0;
  Health -= kPunchDamage;
}

void AIPepolCity::GetBullet(SceneObject* ShooterObj) {
  Health -= kBulletDamage;
  GetBulet = true;
  if (Anim) Anim->set_int("GetBullet", random().range_int(1, 4));
  if (ShooterObj) last_striker_ = ShooterObj;
  if (!ShooterObj || ShooterObj->tag() != "Player") return;
  GetShooterObj = ShooterObj;
  if (Health <= 0)
    if (auto* aim = ShooterObj->get_component<PlayerShooting>()) aim->EndLookTarget();
}

// A physical bullet: the same wound, with nobody to name.
void AIPepolCity::on_contact_begin(const engine::Contact& c) {
  if (!c.object || !c.object->compare_tag("Bullet")) return;
  // The bullet may touch the capsule and the box together: one bullet, one wound.
  if (last_bullet_.get() == c.object) return;
  last_bullet_ = c.object;
  Health -= kBulletDamage;
  GetBulet = true;
  if (Anim) Anim->set_int("GetBullet", random().range_int(1, 4));
}

// ---- Fighting -------------------------------------------------------------------------------

void AIPepolCity::ActiveActionWar(SceneObject* GetTargerAttack) {
  TargerAttack = GetTargerAttack;
}

void AIPepolCity::fists_off() {
  for (const ObjRef& fist : PounchBones)
    if (fist && fist->active_self()) fist->set_active(false);
}

// A blow or a hit reaction asked for goes back to 0 once it plays, so that it plays
// once: checked before a new blow is asked for, and not while the moves blend, when
// the one asked for may not have started yet.
void AIPepolCity::moves_played(engine::Animator& a) {
  if (a.is_in_transition()) return;
  const engine::AnimatorStateInfo now = a.current_state();
  if (a.get_int("Punch_Active") > 0 && now.has_tag("Pounching")) a.set_int("Punch_Active", 0);
  if (a.get_int("Get_Pounch") > 0 && now.has_tag("GetPunchs")) a.set_int("Get_Pounch", 0);
}

void AIPepolCity::ActionWar() {
  engine::Animator* a = anim();
  if (!a || !a->enabled() || !object().active_in_hierarchy()) return;
  moves_played(*a);
  SceneObject* target = TargerAttack.get();
  if (target && target->destroying()) target = nullptr;
  if (!target) {
    a->set_int("Get_Pounch", 0);
    a->set_int("Punch_Active", 0);
    fists_off();
    return;
  }
  if (Farar || CarDrivering || SitInCar || dead || Health <= 0 || Vahshat) {
    fists_off();
    return;
  }
  const float step = dt();
  a->set_bool("Idels", false);
  a->set_int("Tane_F", 0);
  a->set_int("Tane_B", 0);
  a->set_int("Cherlik", 0);
  TargetLooking = target;
  turn_toward(target->position(), step * rotatevalue * 2);
  if (flat_distance(object().position(), target->position()) > kPunchReach) {
    a->set_float("WalkSpeed", engine::lerp(a->get_float("WalkSpeed"), setSpeedAnimRun, 2 * step));
    a->set_float("RedyAttack", engine::lerp(a->get_float("RedyAttack"), kFightStance, 2 * step));
    a->set_int("Get_Pounch", 0);
    a->set_int("Punch_Active", 0);
  } else {
    a->set_float("WalkSpeed", engine::lerp(a->get_float("WalkSpeed"), kBackStep, 2 * step));
    timerAttack += step;
    if (PunchLevel == 3 || PunchLevel == 0) PunchLevel = 1;
    if (RndTimeAttack == 0) {
      const float lo = MaxMinTimeAttack.size() > 0 ? MaxMinTimeAttack[0] : 0.8f;
      const float hi = MaxMinTimeAttack.size() > 1 ? MaxMinTimeAttack[1] : lo;
      RndTimeAttack = random().range_float(lo, hi);
    }
    if (timerAttack > RndTimeAttack) {
      a->set_int("Get_Pounch", 0);
      a->set_int("Punch_Active", PunchLevel);
      timerAttack = 0;
      RndTimeAttack = 0;
      PunchLevel += 1;
    }
  }
  // The fist is a weapon only while the blow is thrown.
  const bool throwing = a->current_state().has_tag("Pounching");
  const size_t live_fist = static_cast<size_t>(PunchLevel - 1);
  for (size_t i = 0; i < PounchBones.size(); ++i) {
    SceneObject* fist = PounchBones[i].get();
    if (!fist) continue;
    const bool on = throwing && i == live_fist;
    if (fist->active_self() != on) fist->set_active(on);
  }
}

void AIPepolCity::CanselAttack() {
  FozoliObj.reset();
  FozoloActive = false;
  engine::Animator* a = anim();
  if (a && a->enabled() && object().active_in_hierarchy()) {
    a->set_int("Get_Pounch", 0);
    a->set_int("Punch_Active", 0);
    a->set_float("RedyAttack", 0);
    a->set_bool("Idels", true);
  }
  TargetLooking.reset();
  TargerAttack.reset();
  fists_off();
}

// ---- Knocked down by what drives into it -------------------------------------------------------

bool AIPepolCity::from_hit_volume(const engine::TriggerEvent& e) const {
  return e.self_collider && e.self_collider->is_trigger() &&
         &e.self_collider->object() != &object();
}

void AIPepolCity::hit_volume_enter(const engine::Collider& other) {
  if (!ExitOfCar || ActivePoliceMod || other.is_trigger()) return;
  SceneObject* mover = mover_of(other);
  if (mover == &object() || mover == CarDrivingObj.get()) return;
  for (const char* tag : {"Pepol_AI", "PepDead", "AI_HPolice", "Actor_AI"})
    if (mover->compare_tag(tag)) return;
  if (!mover->get_component<engine::RigidBody>()) return;
  GetHitOther = mover;
  in_hit_volume_.emplace_back(const_cast<engine::Collider*>(&other));
  if (!AiControl::holds(ListHitOtherRb, mover)) ListHitOtherRb.push_back(mover);
}

void AIPepolCity::hit_volume_exit(const engine::Collider& other) {
  std::erase_if(in_hit_volume_, [&](const auto& r) { return !r || r.get() == &other; });
  SceneObject* mover = mover_of(other);
  for (const auto& r : in_hit_volume_)
    if (mover_of(*r) == mover) return;  // another part of it is still inside
  std::erase_if(ListHitOtherRb, [&](const ObjRef& r) { return !r || r.get() == mover; });
}

// One entry of the contact list; `i` moves on unless the entry leaves the list.
void AIPepolCity::knock_check(SceneObject& entry, size_t& i) {
  auto* physics = world().system<engine::PhysicsWorld>();
  const Vec3 from = raypos ? raypos->position() : object().position() + Vec3(0, kChestHeight, 0);
  const Vec3 to = entry.position() - from;
  bool leaves = false;
  if (HitCar) {
    // Lying there: the hitter counts as in contact until it is well clear, or has come to
    // rest beside it (a car stopped for it waits for it to get up: neither would move on).
    auto hit = physics && glm::length(to) > 1e-4f
                   ? physics->raycast(from, to, engine::PhysicsWorld::kInfinity, LyHit)
                   : std::nullopt;
    auto* body = entry.get_component<engine::RigidBody>();
    const float kmh = body ? glm::length(body->velocity()) * 3.6f : 0;
    leaves = (hit && hit->distance > kLetGoBeyond) || kmh < kStayInListFrom;
  } else {
    auto* body = entry.get_component<engine::RigidBody>();
    SpeedHitCar = body ? glm::length(body->velocity()) * 3.6f : 0;
    if (SpeedHitCar > kKnockSpeed) {
      object().set_layer(kBodiesLayer);
      auto hit = physics && glm::length(to) > 1e-4f ? physics->raycast(from, to, RayLength, LyHit)
                                                    : std::nullopt;
      if (hit) {
        SceneObject* player = Player.get();
        auto* driver = player ? player->get_component<game::Player>() : nullptr;
        const bool players_car =
            entry.compare_tag("Car") && driver && driver->drivering && driver->CarObj == &entry;
        if ((players_car || entry.compare_tag("Motor")) && player) Zareb = player;
        Health -= static_cast<int>(std::nearbyint(SpeedHitCar + 30));
        CarHit = &entry;
        last_striker_.reset();
        HitCarEffect();
        HitCar = true;
      }
    }
    leaves = SpeedHitCar < kStayInListFrom;
  }
  if (leaves)
    ListHitOtherRb.erase(ListHitOtherRb.begin() + static_cast<long>(i));
  else
    ++i;
}

void AIPepolCity::CheakListRbHit() {
  std::erase_if(ListHitOtherRb, [](const ObjRef& r) { return !r || r->destroying(); });
  if (!ListHitOtherRb.empty()) {
    SetLayerAgain = true;
    timerStand = 0;  // the time since the contacts ended starts when they end
    for (size_t i = 0; i < ListHitOtherRb.size();) knock_check(*ListHitOtherRb[i], i);
  }
  if (!ListHitOtherRb.empty() || !SetLayerAgain) return;
  if (Health <= 0) {
    dead = true;
    return;
  }
  timerStand += dt();
  if (timerStand > kGetUpAfter) {
    EndHitCarEffect();
    object().set_layer(kWalkingLayer);
    SetLayerAgain = false;
    HitCar = false;
  }
}

// A capsule like the controller's, as a collider of the body lying in the street.
void AIPepolCity::add_lying_body() {
  if (!RR) {
    RR = object().add_component<engine::RigidBody>();
    RR->set_mass(kBodyMass);
    RR->set_drag(kBodyDrag);
    RR->set_constraints(engine::kFreezeRotation);
  }
  if (CP) {
    CP->set_enabled(true);
  } else if (engine::CharacterController* c = crc.get()) {
    CP = object().add_component<engine::CapsuleCollider>();
    CP->set_radius(c->radius());
    CP->set_center(c->center());
    CP->set_height(c->height());
  }
}

void AIPepolCity::HitCarEffect() {
  engine::Animator* a = anim();
  if (!(a && a->current_state().has_tag("BigHits"))) {
    if (engine::CharacterController* c = crc.get()) c->set_enabled(false);
    if (a && a->enabled()) {
      a->set_int("Tars", 0);
      a->set_bool("GetBigHit", true);
    }
    add_lying_body();
  }
  if (!RR) add_lying_body();
  if (SceneObject* car = CarHit.get())
    RR->add_force(car->forward() * (SpeedHitCar * kPushAlong) + Vec3(0, SpeedHitCar * kPushUp, 0));
}

void AIPepolCity::EndHitCarEffect() {
  if (engine::Animator* a = anim()) a->set_bool("GetBigHit", false);
  if (RR) world().destroy(RR.get());
  RR.reset();
  if (CP) {
    CP->set_enabled(false);
    if (engine::CharacterController* c = crc.get()) c->set_enabled(true);
    timerStand = 0;
  }
}

// ---- Death -----------------------------------------------------------------------------------

// The one who fought it, else whoever landed the latest blow or shot, else the
// vehicle that frightened or struck it last.
void AIPepolCity::name_killer() {
  SceneObject* opponent = TargerAttack.get();
  if (!opponent) {
    Zareb = last_striker_ ? last_striker_ : GetTarget;
    return;
  }
  if (opponent->compare_tag("Player")) {
    Zareb = opponent;
  } else if (opponent->compare_tag("Pepol_AI")) {
    Zareb = opponent;
    if (auto* other = opponent->get_component<AIPepolCity>()) other->CanselAttack();
  }
}

// Leaves the separate body object, if the template names one; true when it did.
bool AIPepolCity::dead_body_left() {
  if (!DeadObj) return false;
  SceneObject* at = DeadPos ? DeadPos.get() : &object();
  Vec3 p = at->position();
  // Thrown off its feet it may die in the air: the body lies on the street below.
  if (AiControl* m = manager()) p.y = m->ground_height(p);
  GetDeadObj = world().instantiate(*DeadObj, p, at->rotation());
  return GetDeadObj != nullptr;
}

void AIPepolCity::report_death() {
  AiControl* m = manager();
  if (!m) return;
  SceneObject* killer = Zareb.get();
  const bool crime = killer && !crowd_ignores(*killer);
  if (GetDeadObj) {
    m->GetFozolObj = GetDeadObj;
    if (crime) {
      m->SelectReactionPepolDead(killer);
      m->ChakingDisAllPolice(killer);
    }
    return;
  }
  m->GetFozolObj = BonePelvis ? BonePelvis.get() : &object();
  SceneObject* shooter = GetShooterObj.get();
  if (crime) {
    m->SelectReactionPepolDead(killer);
    m->ChakingDisAllPolice(killer);
    if (shooter) m->CounterDeadsCallPolice(shooter);
  }
  if (shooter) m->CallPolice(shooter, false, 1);
}

void AIPepolCity::Dead() {
  if (Police) set_partner_field(find_partner(&object(), not_built::AI_PoliceHuman), "dead", true);
  object().set_tag("Untagged");
  object().set_layer(kBodiesLayer);
  if (CarDrivering) return;
  excount += 1;
  name_killer();
  fists_off();
  if (excount != 1) return;
  dead = true;
  if (!dead_body_left()) {
    if (auto* ragdoll = object().get_component<BodyDead>()) {
      ragdoll->ActivePhysBody();
    } else {
      if (engine::Animator* a = anim()) {
        a->set_bool("GetBigHit", true);
        // Nobody is left to end a reaction asked for: the body only lies there.
        for (const char* move : {"GetBullet", "Get_Pounch", "Punch_Active", "Tars"})
          a->set_int(move, 0);
      }
      if (!RR)
        if (engine::CharacterController* c = crc.get()) c->set_enabled(false);
      add_lying_body();
      RR->set_constraints(engine::kFreezeRotation);
      if (SceneObject* car = CarHit.get())
        RR->add_explosion_force(kDeathBlast, car->position(), kDeathBlastRadius, kDeathBlastLift);
      destroy_after(object(), kBodyLasts);
    }
  }
  if (AiControl* m = manager(); m && !UseForDrivers) {
    AiControl::clear_slot(m->PepolDeactives, &object());
    AiControl::clear_slot(m->Pepolactives, &object());
  }
  report_death();
  // Last, as outside a frame the removal happens at once.
  if (GetDeadObj)
    world().destroy(&object());
  else
    world().destroy(static_cast<engine::Component*>(this));
}

}  // namespace game
