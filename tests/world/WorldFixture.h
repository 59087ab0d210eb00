#pragma once
// A world with the shipped content registered, and a way to run it.
#include <memory>

#include "content/Content.h"
#include "engine/core/World.h"

namespace content {

class ContentWorld {
 public:
  // `facilities` true: the world runs with every facility the game installs,
  // headless (null renderer with its visibility pass, no sound device).
  explicit ContentWorld(bool facilities = false);
  void simulate(float seconds) { world->simulate(seconds); }
  std::unique_ptr<engine::World> world;
};

}  // namespace content
