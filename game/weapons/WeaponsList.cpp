#include "game/weapons/WeaponsList.h"

namespace game {

void WeaponsList::CurrentGuns() {}

void WeaponsList::CurrentBulls(int, int) {}

void WeaponsList::InstNewGuns(int) {}

}  // namespace game
