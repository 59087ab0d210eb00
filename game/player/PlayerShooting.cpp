#include "game/player/PlayerShooting.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/UiButton.h"
#include "game/player/Player.h"
#include "game/vehicles/Wheels_Bad.h"
#include "game/weapons/Weapons.h"

namespace game {
namespace {

constexpr float kBodyMiddle = 1.0f;  // metres above its feet a target without a body is aimed at

void show(engine::UiButton* b, bool on) {
  if (b && b->object().active_self() != on) b->object().set_active(on);
}

// Degrees between two directions on the ground plan; 0 when either is vertical.
float flat_angle(engine::Vec3 a, engine::Vec3 b) {
  a.y = b.y = 0;
  if (glm::length(a) < 1e-4f || glm::length(b) < 1e-4f) return 0;
  float c = glm::dot(glm::normalize(a), glm::normalize(b));
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, c))) * engine::kRadToDeg;
}

}  // namespace

void PlayerShooting::on_first_frame() {
  if (!Anim) Anim = object().get_component<engine::Animator>();
  if (!PlayerSc) PlayerSc = object().get_component<Player>();
  if (Anim) SpainBone = Anim->humanoid_bone(engine::HumanBone::Spine);
}

engine::Vec3 PlayerShooting::aim_point(const engine::SceneObject& target) {
  if (auto* tyre = target.get_component<Wheels_Bad>()) return tyre->middle();
  if (auto* body = target.get_component<engine::CharacterController>()) return body->world_center();
  return target.position() + engine::Vec3(0, kBodyMiddle, 0);
}

void PlayerShooting::Shooting(engine::SceneObject* GetTarget) {
  if (!GetTarget) return;
  show(ShootBtn.get(), true);
  DisOffTarget = engine::distance(object().position(), GetTarget->position());
  TargetLookshoot = GetTarget;
  if (DisOffTarget <= kButtReach) return;
  if (Anim) Anim->set_int("Pounch", 0);
  if (flat_angle(object().forward(), GetTarget->position() - object().position()) <
      maxAngleLookHead)
    aim_at(aim_point(*GetTarget));
  else
    EndLookTarget();
}

// The gun is held out on the arm, off the spine's line: posed at the target, its
// shots pass beside it by that much (over a tyre, say). Posed once more at the
// target less that miss, they go through it.
void PlayerShooting::aim_at(engine::Vec3 target) {
  pose_upper_body(target);
  const engine::SceneObject* muzzle = WeaponsSc ? WeaponsSc->ExitPoint.get() : nullptr;
  if (!muzzle) return;
  const engine::Vec3 from = muzzle->position(), along = muzzle->forward();
  const float reach = glm::dot(target - from, along);
  if (reach <= 0) return;
  pose_upper_body(target - (from + along * reach - target));
}

void PlayerShooting::find_bones() {
  if (!Anim) return;
  if (!SpainBone) SpainBone = Anim->humanoid_bone(engine::HumanBone::Spine);
  if (!uperArmR) uperArmR = Anim->humanoid_bone(engine::HumanBone::RightUpperArm);
  if (!loweArmR) loweArmR = Anim->humanoid_bone(engine::HumanBone::RightLowerArm);
  if (!RightHand) RightHand = Anim->humanoid_bone(engine::HumanBone::RightHand);
}

// After the animation: the spine looks at the target, and the right arm takes
// the spine's turn, each bone by its own offset, so the gun points along it.
void PlayerShooting::pose_upper_body(engine::Vec3 at) {
  find_bones();
  if (!SpainBone) return;
  engine::Vec3 look = at - SpainBone->position();
  if (glm::length(look) < 1e-3f) return;
  SpainBone->set_rotation(engine::look_rotation(look) * engine::quat_from_euler(SpainBoneOffset));
  const engine::Quat spine = SpainBone->rotation();
  struct Arm {
    ObjRef& bone;
    engine::Vec3 offset;
  };
  Arm arm[] = {
      {uperArmR, armBoneOffset}, {loweArmR, LowerArmBoneOffset}, {RightHand, RightHandBoneOffset}};
  for (Arm& a : arm)
    if (a.bone) a.bone->set_rotation(spine * engine::quat_from_euler(a.offset));
}

void PlayerShooting::WeaponShoot(engine::SceneObject* GetTarget) {
  if (!GetTarget) return;
  if (engine::distance(object().position(), GetTarget->position()) > kButtReach) {
    if (WeaponsSc) WeaponsSc->Shoot(&object());
  } else if (Anim) {
    Anim->set_int("Pounch", 3);  // the gun butt: its state is tagged "PunchGun"
  }
}

void PlayerShooting::EndLookTarget() {
  show(ShootBtn.get(), false);
  TargetLookshoot = nullptr;
  if (PlayerSc) PlayerSc->ShootTarget = nullptr;
}

void PlayerShooting::SetWeaponInfos(engine::SceneObject* GetWeapn) {
  Weapon = GetWeapn;
  WeaponsSc = GetWeapn ? GetWeapn->get_component<Weapons>() : nullptr;
}

void PlayerShooting::list_fields(engine::FieldList& f) {
  f.add("Weapon", Weapon);
  f.add("WeaponsSc", WeaponsSc);
  f.add("TargetLookshoot", TargetLookshoot);
  f.add("ShootBtn", ShootBtn);
  f.add("maxAngleLookHead", maxAngleLookHead);
  f.add("SpainBoneOffset", SpainBoneOffset);
  f.add("armBoneOffset", armBoneOffset);
  f.add("LowerArmBoneOffset", LowerArmBoneOffset);
  f.add("RightHandBoneOffset", RightHandBoneOffset);
  f.add("DisOffTarget", DisOffTarget);
}

}  // namespace game
