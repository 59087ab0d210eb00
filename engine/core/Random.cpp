#include "engine/core/Random.h"

namespace engine {

void Random::reseed(uint64_t seed) {
  seed_ = seed;
  gen_.seed(seed);
}

int Random::range_int(int lo, int hi) {
  if (hi <= lo) return lo;
  // Own mapping instead of std::uniform_int_distribution so runs match across standard libraries.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return lo + static_cast<int>(gen_() % span);
}

float Random::range_float(float lo, float hi) {
  // 24 bits of mantissa over [0, 2^24] inclusive gives both ends.
  uint64_t bits = gen_() % ((1ull << 24) + 1);
  float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
  return lo + (hi - lo) * t;
}

Vec3 Random::in_unit_sphere() {
  for (;;) {
    Vec3 p(range_float(-1, 1), range_float(-1, 1), range_float(-1, 1));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::in_unit_circle() {
  for (;;) {
    Vec2 p(range_float(-1, 1), range_float(-1, 1));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
