#pragma once
// Sets up the world with every facility, loads the first scene and runs the
// frame loop until quit or the frame limit.
#include "app/Options.h"

namespace app {

// Returns the process exit code.
int run(const Options& options);

}  // namespace app
