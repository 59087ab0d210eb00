#include "game/weapons/Weapons.h"

namespace game {

void Weapons::Shoot(engine::SceneObject*) {}

void Weapons::SetReloading() {}

}  // namespace game
