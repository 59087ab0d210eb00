// A pedestrian's fights, hits and death.
#include "game/population/AIPepolCity.h"

namespace game {

void AIPepolCity::RndSelectAttackOrFarar(engine::SceneObject*, int) {}

void AIPepolCity::GetBullet(engine::SceneObject*) {}

}  // namespace game
