#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;               // no window: null renderer, fixed frame time
  bool demo = false;                   // scripted walk through the city with screenshots
  bool fly = false;                    // free camera over the loaded scene
  bool fly_street = false;             // the free camera starts at street level, not above
  bool watch = false;                  // check the world's rules each frame (always on in the demo)
  int frames = -1;                     // stop after this many frames (-1: run until quit)
  uint64_t seed = 1;                   // the one random seed of the run
  float frame_seconds = 1.0f / 60.0f;  // fixed frame time of headless runs
  std::string data_dir;                // stored settings folder (default: the user's data folder)
  std::string scene;                   // scene to start in (default: see first_scene)
  std::string log_file;                // copy of the log
  std::string report_file;             // JSON run report written at exit
  std::string input_script;            // timed input events to replay
  std::string record_file;             // where to record the player's input
  std::string screenshot_file;         // PNG written at frame `screenshot_frame`
  int screenshot_frame = 1;
  std::string demo_dir = "demo-shots";  // folder the demo writes its screenshots into
  int width = 1280, height = 720;
  int weather = -1;  // weather record at start: 0 partly cloudy, 1 cloudy, 2 sunny, 3 hazy, 4 rain
  int start_hour = -1;  // --time: the game clock at start (-1: the scene's own)
  int start_minute = 0;
  bool help = false;
};

// Parses argv; on a bad option returns nothing and sets `error`.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace app
