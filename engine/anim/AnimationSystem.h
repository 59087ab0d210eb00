#pragma once
// The animation facility: evaluates every live Animator once a frame in the
// animation phase (after the every-frame callbacks and routines, before the
// after-frame callbacks), in the order the animators went live. Time is the
// scaled frame time, so a time scale of 0 freezes every character.
#include <vector>

#include "engine/core/System.h"

namespace engine {

class Animator;
class World;

class AnimationSystem : public System {
 public:
  const char* name() const override { return "animation"; }
  void animate(World& world, float dt) override;

  // Animators register themselves while live.
  void add(Animator* animator);
  void remove(Animator* animator);
  int animator_count() const { return live_count_; }

 private:
  std::vector<Animator*> animators_;  // removed ones leave null until the next sweep
  int live_count_ = 0;
  bool dirty_ = false;
};

// Adds the facility (once) and registers the animation component types.
AnimationSystem* install_animation(World& world);
// Registers Skeleton and Animator for scene files and templates.
void register_anim_components();

}  // namespace engine
