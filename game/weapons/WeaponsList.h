#pragma once
// The player's weapons by slot (slot 0 stands for the fists), the weapon
// icon and the ammunition text.
#include "engine/core/Behaviour.h"

namespace game {

class WeaponsList : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponsList)
 public:
  // The next weapon the player has, or the fists after the last.
  void CurrentGuns();
  void CurrentBulls(int shot, int all);
  void InstNewGuns(int IDInst);
};

}  // namespace game
