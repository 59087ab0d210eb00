#pragma once
// What crosses the engine's boundary is checked where it enters: a
// non-finite number (NaN, +inf, -inf) is refused and the last good value is
// kept, so the engine's state can be trusted and a fault shows where it
// starts. Each object or component logs its first refusal only, and every
// refusal counts into the "engine.refused_inputs" metric.
#include <cmath>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class World;

inline bool is_finite(float v) {
  return std::isfinite(v);
}
inline bool is_finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool is_finite(Vec4 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
inline bool is_finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
         std::isfinite(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

// One per object or component: whether its first refusal has been logged.
class InputCheck {
 public:
  // True when `ok`. Otherwise counts the refusal in `world` (may be null) and,
  // the first time for this owner, logs "engine: <owner> '<name>': <setter>
  // refused a non-finite value; the last good value is kept".
  bool accept(bool ok, World* world, std::string_view owner, std::string_view name,
              std::string_view setter);

 private:
  bool logged_ = false;
};

}  // namespace engine
