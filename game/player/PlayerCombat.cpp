// The player's fights: target selection by tapping, fists and kicks, drawing,
// firing and reloading guns.
//
// A blow: the button switches one limb volume on and sets the animator's
// "Pounch"; the animator fades into the blow's state (tagged "Pounching"),
// which takes the value back to 0; once no blow runs or waits to begin, the
// volumes go off again. States are read as the animator heads for them: a
// state being faded into counts as entered, so a blow's volume is on from its
// first blended frame and a reaction's trigger is taken back before the fade
// out of it ends (the animator would otherwise start it again at once).
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "game/gamestate/GameState.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/Player.h"
#include "game/player/PlayerShooting.h"
#include "game/population/AiControl.h"
#include "game/utilities/LayerMaskField.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/vehicles/Wheels_Bad.h"
#include "game/weapons/Pounch_Hit.h"
#include "game/weapons/Weapons.h"
#include "game/weapons/WeaponsList.h"

namespace game {
namespace {

constexpr float kGuard = 0.5f;  // "Gard" while a melee target is set
constexpr float kTurnRate = 8;  // per second, the turn towards a melee target
constexpr int kFirstKick = 6;   // kick buttons count from here
constexpr int kFirstPunch = 1;  // punch buttons count from here

bool is_person(const engine::SceneObject& o) {
  return o.compare_tag("Pepol_AI") || o.compare_tag("Actor_AI") || o.compare_tag("AI_HPolice");
}

// A tyre that a shot can still burst: one of a car a shot punctures.
bool is_sound_tyre(engine::SceneObject& o) {
  auto* tyre = o.get_component<Wheels_Bad>();
  if (!tyre || tyre->Panchar) return false;
  auto* car = o.get_component_in_parent<CarsInfoController>();
  return car && (car->object().compare_tag("Car") || car->object().compare_tag("Car_AI_Police"));
}

Pounch_Hit* limb(const Player::ObjRef& r) {
  return r ? r->get_component<Pounch_Hit>() : nullptr;
}

void set_shown(engine::SceneObject* o, bool on) {
  if (o && o->active_self() != on) o->set_active(on);
}

// The blow the buttons asked for has begun: the animator is in its state or fading into it.
bool blow_started(const engine::Animator* a) {
  if (!a) return false;
  return a->is_in_transition() ? a->next_state().has_tag("Pounching")
                               : a->current_state().has_tag("Pounching");
}

}  // namespace

// ---- The fight step of the loop ---------------------------------------------------------

void Player::Waring() {
  // At the wheel or on a bike nobody is fought or aimed at.
  if (drivering || Motordrivering) {
    if (GetTargetAttack) CanselAttack();
    if (ShootTarget && PlayerShootingSc) PlayerShootingSc->EndLookTarget();
  }
  if (GunUp)
    armed_fight();
  else
    unarmed_fight();
}

void Player::unarmed_fight() {
  engine::Animator* a = Anim.get();
  if (BtnShoot) set_shown(&BtnShoot->object(), false);
  if (in_state_named(a, "Idle&Move")) {
    clear_limb_hits();
    if (a) a->set_int("GetPounch", 0);
  }
  if (!drivering)
    if (engine::SceneObject* t = tapped_person(kMeleeTapRange)) {
      GetTargetAttack = t;
      show_buttons(NormalsBtns, false);
      show_buttons(CombatBtns, true);
    }
  if (GetTargetAttack && !is_target(GetTargetAttack)) CanselAttack();  // gone, or down
  if (!GetTargetAttack) {
    limbs_off();
    return;
  }
  if (a) {
    a->set_float("Gard", kGuard);
    if (blow_started(a)) {
      PounchCount = PounchCount < 2 ? PounchCount + 1 : 1;
      a->set_int("Pounch", 0);
    }
    const bool blow_waits = a->get_int("Pounch") != 0;
    if (!in_state_tagged(a, "Pounching") && !blow_waits) limbs_off();
  }
  if (CameraPlayerScript) {
    CameraPlayerScript->InWaring = true;
    CameraPlayerScript->StopCamera = true;
  }
  engine::Vec3 to = GetTargetAttack->position() - object().position();
  to.y = 0;
  if (glm::length(to) < kMeleeReach) {
    if (glm::length(to) > 1e-3f)
      object().set_rotation(
          engine::slerp(object().rotation(), engine::look_rotation(to), kTurnRate * dt()));
  } else {
    CanselAttack();
  }
}

void Player::armed_fight() {
  if (ShootTarget && !is_target(ShootTarget) && PlayerShootingSc) PlayerShootingSc->EndLookTarget();
  if (ShootTarget && PlayerShootingSc) {
    PlayerShootingSc->Shooting(ShootTarget.get());
    if (AiControlSc) {
      AiControlSc->PepolsFarar(&object());
      AiControlSc->khalaf(true);
    }
  }
  if (!drivering) {
    if (engine::SceneObject* t = tapped_person(kShootTapRange))
      ShootTarget = t;
    else if (engine::SceneObject* tyre = tapped_tyre(kShootTapRange))
      ShootTarget = tyre;  // a car's tyre can be shot at too
  }
  // The trigger is held: the F key, or the fire button (a press pulls it at once).
  auto* input = world().system<engine::InputSystem>();
  if ((BtnShoot && BtnShoot->held()) || (input && input->key_held(engine::Key::F))) ShootBtns();
  engine::Animator* a = Anim.get();
  if (in_state_tagged(a, "PunchGun")) {
    if (!PounchBones.empty() && PounchBones[0]) PounchBones[0]->set_active(true);
    GunPunching = true;
  }
  if (in_state_named(a, "Idle&Move")) {
    if (GunPunching) {
      clear_limb_hits();
      GunPunching = false;
      if (!PounchBones.empty() && PounchBones[0]) PounchBones[0]->set_active(false);
      if (a) a->set_int("Pounch", 0);
    }
    if (a) a->set_int("GetPounch", 0);
  }
}

engine::SceneObject* Player::tapped_person(float range) {
  auto* input = world().system<engine::InputSystem>();
  if (!input || !input->primary_pressed()) return nullptr;
  // A press on a button is not a tap on the street.
  const engine::Pointer* p = input->primary();
  if (auto* ui = world().system<engine::UiSystem>(); ui && p && ui->pointer_over_ui(p->id))
    return nullptr;
  engine::SceneObject* cam_obj = world().main_camera_object();
  auto* cam = cam_obj ? cam_obj->get_component<engine::Camera>() : nullptr;
  auto* physics = world().system<engine::PhysicsWorld>();
  if (!cam || !physics) return nullptr;
  engine::Ray ray = cam->screen_point_to_ray(input->primary_position());
  auto hit = physics->raycast(ray.origin, ray.direction, range, lyAttackPounch);
  if (!hit) return nullptr;
  for (engine::SceneObject* o = hit->object; o; o = o->parent())
    if (is_person(*o)) return o;
  return nullptr;
}

// The tyre of a car that the tap is on, for a drawn gun: the first tyre the
// camera's ray meets before anything the gun's shots would hit.
engine::SceneObject* Player::tapped_tyre(float range) {
  auto* input = world().system<engine::InputSystem>();
  auto* gun = Weapon ? Weapon->get_component<Weapons>() : nullptr;
  if (!gun || !input || !input->primary_pressed()) return nullptr;
  const engine::Pointer* p = input->primary();
  if (auto* ui = world().system<engine::UiSystem>(); ui && p && ui->pointer_over_ui(p->id))
    return nullptr;
  engine::SceneObject* cam_obj = world().main_camera_object();
  auto* cam = cam_obj ? cam_obj->get_component<engine::Camera>() : nullptr;
  auto* physics = world().system<engine::PhysicsWorld>();
  if (!cam || !physics) return nullptr;
  engine::Ray ray = cam->screen_point_to_ray(input->primary_position());
  // He does not stand in his own way.
  Wheels_Bad* tyre =
      Wheels_Bad::first_along(*physics, ray.origin, ray.direction, range, gun->LyHit, &object());
  return tyre && is_sound_tyre(tyre->object()) ? &tyre->object() : nullptr;
}

bool Player::is_target(const ObjRef& o) const {
  return o && !o->destroying() && o->active_in_hierarchy() && (is_person(*o) || is_sound_tyre(*o));
}

void Player::limbs_off() {
  for (const std::vector<ObjRef>* limbs : {&PounchBones, &LegsBones})
    for (const ObjRef& r : *limbs) {
      if (!r || !r->active_self()) continue;
      r->set_active(false);
      if (Pounch_Hit* hit = limb(r)) hit->GetAnim = Anim;
    }
}

void Player::clear_limb_hits() {
  for (const std::vector<ObjRef>* limbs : {&PounchBones, &LegsBones})
    for (const ObjRef& r : *limbs)
      if (Pounch_Hit* hit = limb(r)) hit->Hits = false;
}

void Player::show_buttons(const std::vector<ObjRef>& buttons, bool on) {
  for (const ObjRef& b : buttons) set_shown(b.get(), on);
}

// ---- Fists and kicks --------------------------------------------------------------------

void Player::BtnPunchs(int IndexPounch) {
  AttackPounch(IndexPounch);
}

void Player::AttackPounch(int IndexPounch) {
  const int i = IndexPounch - kFirstPunch;
  if (!GetTargetAttack || i < 0 || i >= static_cast<int>(PounchBones.size())) return;
  if (PounchBones[static_cast<size_t>(i)]) PounchBones[static_cast<size_t>(i)]->set_active(true);
  if (Anim) Anim->set_int("Pounch", IndexPounch);
}

void Player::BtnLegsHit(int IndexLegsHit) {
  AttackLegs(IndexLegsHit);
}

void Player::AttackLegs(int IndexLegsHit) {
  const int i = IndexLegsHit - kFirstKick;
  if (!GetTargetAttack || i < 0 || i >= static_cast<int>(LegsBones.size())) return;
  if (LegsBones[static_cast<size_t>(i)]) LegsBones[static_cast<size_t>(i)]->set_active(true);
  if (Anim) Anim->set_int("Pounch", IndexLegsHit);
}

void Player::CanselAttack() {
  if (CameraPlayerScript) {
    CameraPlayerScript->InWaring = false;
    CameraPlayerScript->StopCamera = false;
  }
  if (Anim) {
    Anim->set_int("Pounch", 0);
    Anim->set_float("Gard", 0);
  }
  GetTargetAttack = nullptr;
  show_buttons(NormalsBtns, true);
  show_buttons(CombatBtns, false);
}

// ---- Guns -------------------------------------------------------------------------------

void Player::ShootBtns() {
  if (ShootTarget && PlayerShootingSc) PlayerShootingSc->WeaponShoot(ShootTarget.get());
}

void Player::SetGun(bool UpGun, int GetGunLevel) {
  if (Dead) return;
  GunLevel = GetGunLevel;
  if (Anim) {
    Anim->set_int("GetPounch", 0);
    // The pose follows the gun at once: the walk only eases "GunLevel" along while the
    // stick is held, and a player drawing as he stands would keep his hands empty.
    Anim->set_float("GunLevel", static_cast<float>(UpGun ? GetGunLevel : 0));
  }
  if (UpGun) {
    if (GetTargetAttack) CanselAttack();  // a drawn gun ends the fist fight
    GunUp = true;
    if (GameStateSc) GameStateSc->CallGunUpEnemys(&object());
    if (BtnReload) set_shown(&BtnReload->object(), true);
  } else {
    GunUp = false;
    if (PlayerShootingSc) PlayerShootingSc->EndLookTarget();
    if (BtnReload) set_shown(&BtnReload->object(), false);
  }
}

void Player::Reloadbtn() {
  if (Weapons* gun = Weapon ? Weapon->get_component<Weapons>() : nullptr) gun->SetReloading();
}

void Player::ActiveReloading(int GetGunLevelId, Weapons* GetWeaponsSc) {
  if (Anim) {
    Anim->set_bool("GunReload", true);
    Anim->set_float("GunLevel", static_cast<float>(GetGunLevelId));
  }
  ReloadWeaponsSc = GetWeaponsSc;
  ReloadGun = true;
}

// The reload animation: requested, running, over. Crouching breaks it off;
// standing up again takes it up where it was asked for.
void Player::ReloadingGun() {
  engine::Animator* a = Anim.get();
  Weapons* gun = ReloadWeaponsSc.get();
  if (ReloadGun) {
    if (Crouching) {
      if (a) a->set_bool("GunReload", false);
      if (gun) gun->Reloading = false;
      inReloading = false;
    } else if (a && a->current_state().has_tag("Reloading")) {
      a->set_bool("GunReload", false);
      inReloading = true;
      ReloadGun = false;
    } else if (a && !a->get_bool("GunReload")) {
      a->set_bool("GunReload", true);  // stood up again: the reload goes on
      if (gun) gun->Reloading = true;
    }
  }
  if (inReloading && (Crouching || in_state_named(a, "Idle&Move"))) {
    if (gun) gun->Reloading = false;
    inReloading = false;
  }
}

void Player::weapon_keys() {
  auto* input = world().system<engine::InputSystem>();
  if (!input) return;
  if (input->key_pressed(engine::Key::Tab))
    if (auto* list = object().get_component<WeaponsList>()) list->CurrentGuns();
  if (input->key_pressed(engine::Key::R)) {
    Weapons* gun = Weapon ? Weapon->get_component<Weapons>() : nullptr;
    if (gun && gun->BulletsInGun < gun->NumBullet) Reloadbtn();
  }
}

// ---- Fields and bound methods -----------------------------------------------------------

void Player::list_combat_fields(engine::FieldList& f) {
  f.add("GunNum", GunNum);
  f.add("GunUp", GunUp);
  f.add("PounchCount", PounchCount);
  f.add("PounchBones", PounchBones);
  f.add("LegsBones", LegsBones);
  f.add("NormalsBtns", NormalsBtns);
  f.add("CombatBtns", CombatBtns);
  f.add("GetCombatTarget", GetCombatTarget);
  f.add("GetTargetAttack", GetTargetAttack);
  add_layer_mask_field(f, "lyAttackPounch", lyAttackPounch);
  f.add("ShootTarget", ShootTarget);
  f.add("BtnShoot", BtnShoot);
  f.add("GunPunching", GunPunching);
  f.add("ReloadGun", ReloadGun);
  f.add("ReloadWeaponsSc", ReloadWeaponsSc);
  f.add("inReloading", inReloading);
  f.add("BtnReload", BtnReload);
}

void Player::list_combat_methods(engine::MethodList& m) {
  using engine::MethodArg;
  m.add("BtnPunchs", [this](const MethodArg& a) { BtnPunchs(engine::arg_int(a, kFirstPunch)); });
  m.add("AttackPounch",
        [this](const MethodArg& a) { AttackPounch(engine::arg_int(a, kFirstPunch)); });
  m.add("BtnLegsHit", [this](const MethodArg& a) { BtnLegsHit(engine::arg_int(a, kFirstKick)); });
  m.add("AttackLegs", [this](const MethodArg& a) { AttackLegs(engine::arg_int(a, kFirstKick)); });
  m.add("CanselAttack", [this] { CanselAttack(); });
  m.add("ShootBtns", [this] { ShootBtns(); });
  m.add("Reloadbtn", [this] { Reloadbtn(); });
}

}  // namespace game
