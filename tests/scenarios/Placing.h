#pragma once
// Putting the player where a scenario starts from.
#include <string>

#include "engine/anim/Animator.h"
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

// Distance on the ground plan, heights left out.
inline float flat_distance(engine::Vec3 a, engine::Vec3 b) {
  a.y = b.y = 0;
  return engine::distance(a, b);
}

// The name of the state the object's animator plays; empty without one.
inline std::string state_of(engine::SceneObject& o) {
  auto* a = o.get_component<engine::Animator>();
  auto s = a ? a->current_state() : engine::AnimatorStateInfo{};
  return s.state ? s.state->name : "";
}

}  // namespace scenario
