/*
 * Looks a metric up with find(), so a missing name adds no entry.
 */
#include "engine/core/Metrics.h"

namespace engine {

double Metrics::get(const std::string& name, double fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

}  // namespace engine
