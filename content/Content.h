#pragma once
// The world we ship: every scene builder by name, every object template, the
// layer names and the layer collision matrix. No assets are read: the whole
// world is generated from code with a fixed seed.
#include <cstdint>

#include "engine/core/World.h"

namespace content {

// Registers the content's component types for scene files (once per process is enough).
void register_content_components();

// Builds every template and registers every scene of the game with the world.
void register_content(engine::World& world);
// The same with another city seed (tools and tests).
void register_content(engine::World& world, uint64_t city_seed);

}  // namespace content
