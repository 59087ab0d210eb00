#pragma once
// The demo: a scripted tour of the city for runs without a display. It
// drives the game only through the input layer, as a player's touches would:
// it holds the on-screen joystick, presses the run button, steers along
// the streets, drives, and fires at a citizen with a gun it picked up. Screenshots are taken at
// fixed frames into a folder, and the run ends with a one-line summary.
#include <string>

#include "app/Options.h"

namespace engine {
class World;
}

namespace app {

struct DemoSummary {
  float walked_m = 0;  // distance the player covered on foot
  float driven_m = 0;  // distance covered in a car
  int frames = 0;
  double median_frame_ms = 0;
  int screenshots = 0;  // pictures written
  // Traffic cars (within 120 m) and pedestrians (within 60 m) a camera saw, summed over the
  // frames the pictures are taken at.
  int cars_in_view = 0;
  int pedestrians_in_view = 0;
  int shots = 0;         // shots fired in the whole run (the run report's "weapons.shots")
  int hits = 0;          // of them, those that struck a person ("weapons.hits")
  int bodies = 0;        // dead bodies lying in the world when the run ends
  int props_broken = 0;  // street props knocked loose or broken ("props_broken")
  int cars_damaged = 0;  // cars whose body health is below 100 when the run ends
  std::string watch;     // what the world watch found ("no violations", or each broken rule)
  std::string line() const;
};

// A minute on foot, a drive round the block, a crash at the kerb, then a gunfight on the empty land
// at the city's edge.
inline constexpr int kDemoFrames = 15600;

// Adds the demo's autopilot to a world whose play scene is loaded, and asks
// for its screenshots; `shots_dir` is created when missing.
void start_demo(engine::World& world, const std::string& shots_dir);
// Reads the demo's figures at the end of the run.
DemoSummary finish_demo(engine::World& world, double median_frame_ms);

}  // namespace app
