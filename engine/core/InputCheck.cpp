/*
 * Passes on the caller's own verdict: no value is tested or stored here, so keeping the old one is
 * up to the caller.
 */
#include "engine/core/InputCheck.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

bool InputCheck::accept(bool ok, World* world, std::string_view owner, std::string_view name,
                        std::string_view setter) {
  if (ok) return true;
  // Counted before the logged_ test, so refusals that stay out of the log still reach the metric.
  if (world) world->metrics().add("engine.refused_inputs", 1);
  if (logged_) return false;
  logged_ = true;
  log::warn("engine: " + std::string(owner) + " '" + std::string(name) + "': " +
            std::string(setter) + " refused a non-finite value; the last good value is kept");
  return false;
}

}  // namespace engine
