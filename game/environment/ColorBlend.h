#pragma once
// The atmosphere's colour steps: a colour moves a share of the way to its
// target each frame, and counts as arrived once it is indistinguishable.
#include <algorithm>

#include "engine/core/Math.h"

namespace game {

// `a` moved toward `b` by `f` (clamped to 0..1) of the way.
inline engine::Color blend_color(engine::Color a, engine::Color b, float f) {
  f = std::clamp(f, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
          a.a + (b.a - a.a) * f};
}

// Equal to the eye: closer than 0.00001 as 4-vectors.
inline bool same_color(engine::Color a, engine::Color b) {
  return glm::length(a.vec() - b.vec()) < 0.00001f;
}

}  // namespace game
