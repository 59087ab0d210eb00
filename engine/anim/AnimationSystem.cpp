/*
 * Keeps the list of live animators and evaluates them once per animate call. Evaluation can fire
 * events that add or remove animators, so removal only nulls a slot and the list is compacted
 * after the pass.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Metrics.h"
#include "engine/core/World.h"

namespace engine {

void AnimationSystem::animate(World& world, float dt) {
  ScopedTimer timer(world.metrics(), "anim.frame_ms");
  // Animators that go live during the pass (spawned by an event) start next frame.
  size_t n = animators_.size();
  // Indexing survives the list growing during the pass, where iterators would not.
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (a && a->live()) a->evaluate(dt);
  }
  if (dirty_) {
    std::erase(animators_, nullptr);
    dirty_ = false;
  }
  world.metrics().set("anim.animators", live_count_);
}

void AnimationSystem::add(Animator* animator) {
  // Adding twice is harmless, which install_animation relies on when it gathers existing
  // animators.
  if (std::find(animators_.begin(), animators_.end(), animator) != animators_.end()) return;
  animators_.push_back(animator);
  ++live_count_;
}

void AnimationSystem::remove(Animator* animator) {
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  *it = nullptr;
  // Counted apart from the list, whose size includes nulled slots until the sweep.
  --live_count_;
  dirty_ = true;
}

AnimationSystem* install_animation(World& world) {
  register_anim_components();
  if (auto* s = world.system<AnimationSystem>()) return s;
  auto* s = world.add_system(std::make_unique<AnimationSystem>());
  // Characters made before the facility existed join it now.
  for (Animator* a : world.find_components<Animator>())
    if (a->live()) s->add(a);
  return s;
}

void register_anim_components() {
  auto& r = ComponentRegistry::instance();
  r.add<Skeleton>();
  r.add<Animator>();
}

}  // namespace engine
