#include "game/player/PlayerShooting.h"

#include "game/player/Player.h"
#include "game/weapons/Weapons.h"

namespace game {

void PlayerShooting::Shooting(engine::SceneObject*) {}

void PlayerShooting::WeaponShoot(engine::SceneObject*) {}

void PlayerShooting::EndLookTarget() {
  TargetLookshoot = nullptr;
  if (PlayerSc) PlayerSc->ShootTarget = nullptr;
}

void PlayerShooting::SetWeaponInfos(engine::SceneObject*) {}

}  // namespace game
