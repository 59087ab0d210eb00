#pragma once
// The player's weapons by slot (slot 0 stands for the fists), the weapon
// icon and the ammunition text. The next-weapon button and the Tab key step
// through the slots the player holds a weapon in, and back to the fists.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Texture;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class Player;
class PlayerShooting;

class WeaponsList : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponsList)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  std::vector<ObjRef> WeaponsLists;  // the weapon held in each slot; empty: not held (0 = fists)
  ObjRef GunPos;                     // where new weapons go: the right hand's holder
  std::vector<std::shared_ptr<engine::Texture>> WeaponIcons;  // icons by slot
  std::shared_ptr<engine::Texture> PounchIcon;                // the fist
  engine::Ref<engine::UiImage> Img;                           // shows the current weapon
  engine::Ref<engine::UiText> TxtCountBull;                   // " magazine / spare"
  engine::Ref<Player> Playersc;
  engine::Ref<PlayerShooting> PlayerShootingSc;
  int NumGun = 0;                   // current slot
  ObjRef getLastWeapon;             // the weapon shown last
  std::vector<ObjRef> ListGunInst;  // templates by slot, for weapons not yet held
  ObjRef GetInstGun;                // the weapon created last

  // The next weapon held, or the fists after the last.
  void CurrentGuns();
  // Writes the ammunition text: " " + shot + " / " + all.
  void CurrentBulls(int shot, int all);
  // Gives the player the weapon of slot IDInst from its template, put away in the hand.
  void InstNewGuns(int IDInst);
  // The weapon held in `slot`; null when none.
  engine::SceneObject* weapon_in_slot(int slot) const;

  // The text CurrentBulls writes.
  static std::string ammo_text(int shot, int all);

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;

 private:
  void find_partners();
  void show_icon(const std::shared_ptr<engine::Texture>& icon);
};

}  // namespace game
