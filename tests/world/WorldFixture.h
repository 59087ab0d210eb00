#pragma once
// A world with the shipped content registered, and a way to run it.
#include <memory>

#include "content/Content.h"
#include "engine/core/World.h"

namespace content {

class ContentWorld {
 public:
  ContentWorld() : world(std::make_unique<engine::World>(7)) { register_content(*world); }
  void simulate(float seconds) { world->simulate(seconds); }
  std::unique_ptr<engine::World> world;
};

}  // namespace content
