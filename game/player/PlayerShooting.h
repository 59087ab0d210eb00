#pragma once
// The player's aim and trigger: poses the spine and right arm towards the
// shooting target after the animation, fires the drawn weapon, or swings its
// butt at a target within arm's reach.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class Player;
class Weapons;

class PlayerShooting : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerShooting)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  ObjRef Weapon;                   // the drawn weapon's object
  engine::Ref<Weapons> WeaponsSc;  // its weapon behaviour
  ObjRef TargetLookshoot;          // what the aim follows
  engine::Ref<Player> PlayerSc;    // the player on this object

  // Aims at the target: called every frame while armed with a target.
  void Shooting(engine::SceneObject* GetTarget);
  // Fires, or swings the butt at a target within 2 m.
  void WeaponShoot(engine::SceneObject* GetTarget);
  // Hides the fire button and forgets the target (also when the target dies).
  void EndLookTarget();
  void SetWeaponInfos(engine::SceneObject* GetWeapn);
};

}  // namespace game
