#pragma once
// The player's aim and trigger: poses the spine and right arm towards the
// shooting target after the animation has posed them (the player's loop runs
// after every frame, after the animation), fires the drawn weapon, or swings
// its butt at a target within arm's reach.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Animator;
class UiButton;
}  // namespace engine

namespace game {

class Player;
class Weapons;

class PlayerShooting : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerShooting)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  engine::Ref<engine::Animator> Anim;        // the player's animator
  ObjRef Weapon;                             // the drawn weapon's object
  engine::Ref<Weapons> WeaponsSc;            // its weapon behaviour
  ObjRef TargetLookshoot;                    // what the aim follows
  engine::Ref<Player> PlayerSc;              // the player on this object
  engine::Ref<engine::UiButton> ShootBtn;    // the fire button
  float maxAngleLookHead = 90;               // degrees off the player's heading the aim can turn to
  ObjRef SpainBone;                          // the spine, found at start
  ObjRef uperArmR, loweArmR, RightHand;      // the right arm, found when aiming
  engine::Vec3 SpainBoneOffset{0, 0, 0};     // degrees turned after the spine looks at the target
  engine::Vec3 armBoneOffset{0, 0, 0};       // degrees: upper arm, from the spine's rotation
  engine::Vec3 LowerArmBoneOffset{0, 0, 0};  // degrees: lower arm, from the spine's rotation
  engine::Vec3 RightHandBoneOffset{0, 0, 0};  // degrees: hand, from the spine's rotation
  float DisOffTarget = 0;                     // metres to the target

  static constexpr float kButtReach = 2;  // metres within which the gun butt is swung

  // Aims at the target: called every frame while armed with a target.
  void Shooting(engine::SceneObject* GetTarget);
  // Fires, or swings the butt at a target within 2 m.
  void WeaponShoot(engine::SceneObject* GetTarget);
  // Hides the fire button and forgets the target (also when the target dies).
  void EndLookTarget();
  void SetWeaponInfos(engine::SceneObject* GetWeapn);

  // Where the aim goes on `target`: the middle of its body.
  static engine::Vec3 aim_point(const engine::SceneObject& target);

  void list_fields(engine::FieldList& f) override;
  void on_first_frame() override;

 private:
  void find_bones();
  void pose_upper_body(engine::Vec3 at);
  void aim_at(engine::Vec3 target);
};

}  // namespace game
