#pragma once
// The game's one seeded random generator: the same seed gives the same run.
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // Uniform integer in [lo, hi): the upper bound is excluded. Returns lo when hi <= lo.
  int range_int(int lo, int hi);
  // Uniform float in [lo, hi], both ends included.
  float range_float(float lo, float hi);
  // Uniform in [0, 1].
  float value() { return range_float(0, 1); }
  // Uniform point inside the unit sphere.
  Vec3 in_unit_sphere();
  Vec2 in_unit_circle();

 private:
  uint64_t seed_ = 1;
  std::mt19937_64 gen_;
};

}  // namespace engine
