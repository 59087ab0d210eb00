#pragma once
// A tiny world with the animation facility and one character.
#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace test {

class AnimWorld {
 public:
  AnimWorld() { engine::install_animation(world); }
  // Runs frames of `frame` seconds until `seconds` have passed.
  void simulate(float seconds, float frame = 1.0f / 60.0f) { world.simulate(seconds, frame); }

  engine::Animator* add_character(std::shared_ptr<engine::AnimatorController> c,
                                  const char* name = "Character") {
    engine::SceneObject* o = world.create_object(name);
    auto* a = o->add_component<engine::Animator>();
    a->set_controller(std::move(c));
    return a;
  }

  engine::World world;
};

// A clip of `length` seconds that moves nothing.
inline std::shared_ptr<engine::AnimationClip> still_clip(const char* name, float length,
                                                         bool loop) {
  return std::make_shared<engine::AnimationClip>(name, length, loop);
}

}  // namespace test
