#pragma once
// Runs a world frame by frame at a fixed step until a condition holds.
#include "engine/core/World.h"

namespace scenario {

// True as soon as `done()` holds after a frame; false when `seconds` ran out first.
template <class Fn>
bool run_until(engine::World& world, float frame_seconds, float seconds, Fn done) {
  const int frames = static_cast<int>(seconds / frame_seconds + 0.5f);
  for (int i = 0; i < frames; ++i) {
    world.tick(frame_seconds);
    if (done()) return true;
  }
  return false;
}

}  // namespace scenario
