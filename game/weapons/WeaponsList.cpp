/*
 * Keeps the held weapons by slot and steps through them, with the icon, the ammunition text and
 * the player's components following. A pickup reaches InstNewGuns, which stores a new weapon
 * inactive; CurrentGuns later shows it, or goes back to the fists past the last one. NumGun and
 * getLastWeapon carry the choice from one step to the next.
 */
#include "game/weapons/WeaponsList.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/player/Player.h"
#include "game/player/PlayerShooting.h"
#include "game/weapons/Weapons.h"

namespace game {

void WeaponsList::on_first_frame() {
  find_partners();
  show_icon(PounchIcon);
  if (Playersc) Playersc->GunNum = 0;
}

// Looks a partner up only while its reference is empty, so CurrentGuns can repeat it and still
// find a component added after the first frame.
void WeaponsList::find_partners() {
  if (!Playersc) Playersc = object().get_component<Player>();
  if (!PlayerShootingSc) PlayerShootingSc = object().get_component<PlayerShooting>();
}

void WeaponsList::show_icon(const std::shared_ptr<engine::Texture>& icon) {
  if (Img) Img->sprite = icon;
}

engine::SceneObject* WeaponsList::weapon_in_slot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(WeaponsLists.size())) return nullptr;
  return WeaponsLists[static_cast<size_t>(slot)].get();
}

void WeaponsList::CurrentGuns() {
  find_partners();
  // The search passes over empty slots: of five slots with weapons in 1 and 4, a step from 1 lands
  // on 4, and a step from 4 runs off the end to the fists.
  int next = NumGun + 1;
  const int slots = static_cast<int>(WeaponsLists.size());
  while (next < slots && !weapon_in_slot(next)) ++next;
  if (next >= slots) {
    // Past the last weapon: back to the fists.
    for (const ObjRef& w : WeaponsLists)
      if (w) w->set_active(false);
    NumGun = 0;
    if (Playersc) Playersc->SetGun(false, 0);
    CurrentBulls(0, 0);
    show_icon(PounchIcon);
    if (Playersc) Playersc->GunNum = 0;
    return;
  }
  // Must come before getLastWeapon is overwritten below, or the old weapon would stay active
  // beside the new one.
  if (getLastWeapon) getLastWeapon->set_active(false);
  NumGun = next;
  engine::SceneObject* weapon = weapon_in_slot(NumGun);
  // A slot beyond the icon list leaves the previous icon showing.
  if (NumGun < static_cast<int>(WeaponIcons.size())) show_icon(WeaponIcons[NumGun]);
  if (Playersc) {
    Playersc->GunNum = NumGun;
    Playersc->SetGun(true, NumGun);
    Playersc->Weapon = weapon;
  }
  if (PlayerShootingSc) PlayerShootingSc->SetWeaponInfos(weapon);
  weapon->set_active(true);
  getLastWeapon = weapon;
  if (auto* gun = weapon->get_component<Weapons>()) {
    // His before it has fired: a reload asked for first is his to play and to count.
    gun->ShooterObj = &object();
    CurrentBulls(gun->BulletsInGun, gun->AllBullets);
  }
}

std::string WeaponsList::ammo_text(int shot, int all) {
  return " " + std::to_string(shot) + " / " + std::to_string(all);
}

void WeaponsList::CurrentBulls(int shot, int all) {
  if (TxtCountBull) TxtCountBull->text = ammo_text(shot, all);
}

void WeaponsList::InstNewGuns(int IDInst) {
  if (IDInst < 0 || IDInst >= static_cast<int>(ListGunInst.size())) return;
  engine::SceneObject* tpl = ListGunInst[static_cast<size_t>(IDInst)].get();
  if (!tpl || !GunPos) return;
  engine::SceneObject* gun =
      world().instantiate(*tpl, GunPos->position(), GunPos->rotation(), GunPos.get());
  if (!gun) return;
  gun->set_active(false);
  // Slot 3 on a list of two grows it to four; slot 2 stays empty and is skipped when stepping.
  if (WeaponsLists.size() <= static_cast<size_t>(IDInst))
    WeaponsLists.resize(static_cast<size_t>(IDInst) + 1);
  WeaponsLists[static_cast<size_t>(IDInst)] = gun;
  GetInstGun = gun;
}

void WeaponsList::list_fields(engine::FieldList& f) {
  f.add("WeaponsLists", WeaponsLists);
  f.add("GunPos", GunPos);
  f.add("Img", Img);
  f.add("TxtCountBull", TxtCountBull);
  f.add("NumGun", NumGun);
  f.add("getLastWeapon", getLastWeapon);
  f.add("ListGunInst", ListGunInst);
  f.add("GetInstGun", GetInstGun);
}

void WeaponsList::list_methods(engine::MethodList& m) {
  m.add("CurrentGuns", [this] { CurrentGuns(); });
}

}  // namespace game
