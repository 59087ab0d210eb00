// The player's fights: target selection by tapping, fists and kicks, drawing,
// firing and reloading guns.
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "game/player/Player.h"
#include "game/player/PlayerShooting.h"
#include "game/weapons/Weapons.h"
#include "game/weapons/WeaponsList.h"

namespace game {

void Player::Waring() {}

void Player::BtnPunchs(int IndexPounch) {
  AttackPounch(IndexPounch);
}

void Player::AttackPounch(int) {}

void Player::BtnLegsHit(int IndexLegsHit) {
  AttackLegs(IndexLegsHit);
}

void Player::AttackLegs(int) {}

void Player::CanselAttack() {}

void Player::ShootBtns() {}

void Player::SetGun(bool, int) {}

void Player::ActiveReloading(int, Weapons*) {}

void Player::ReloadingGun() {}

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

void Player::Reloadbtn() {
  if (Weapons* gun = Weapon ? Weapon->get_component<Weapons>() : nullptr) gun->SetReloading();
}

void Player::list_combat_fields(engine::FieldList&) {}

void Player::list_combat_methods(engine::MethodList& m) {
  m.add("Reloadbtn", [this] { Reloadbtn(); });
}

}  // namespace game
