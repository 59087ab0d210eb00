#pragma once
// Sets up the world with every facility, loads the first scene and runs the
// frame loop until quit or the frame limit.
#include <string>

#include "app/Options.h"

namespace engine {
class World;
}

namespace app {

// The scene a run starts in: --scene when given; a player's windowed game opens on
// "MainMenu"; headless runs and the demo go straight to the play scene.
std::string first_scene(const Options& options, engine::World& world);

// Returns the process exit code.
int run(const Options& options);

}  // namespace app
