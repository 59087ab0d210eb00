#pragma once
// Putting the player where a scenario starts from.
#include "engine/core/SceneObject.h"

namespace scenario {

// Stands `who` `metres` out of the car's left side, facing it, at its own height.
inline void stand_left_of(engine::SceneObject& who, const engine::SceneObject& car, float metres) {
  engine::Vec3 spot = car.position() - car.right() * metres;
  spot.y = who.position().y;
  who.set_position(spot);
  engine::Vec3 to = car.position() - spot;
  to.y = 0;
  who.set_rotation(engine::look_rotation(to));
}

}  // namespace scenario
