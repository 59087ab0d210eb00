#pragma once
// The intro film played at story position 0: a short clip generated in code
// (dawn over the skyline, a car driving in) and written once to the game's own
// cache folder, so a fresh checkout has it without any asset.
#include <string>

namespace engine {
class World;
}

namespace content {

inline constexpr int kIntroFrames = 150;  // frames in the clip (the level waits for the last)
inline constexpr int kIntroFps = 30;      // frames per second
inline constexpr int kIntroWidth = 320;   // pixels
inline constexpr int kIntroHeight = 180;  // pixels

// The clip's file in `cache_dir`, a folder of this user's that no one else can write
// (made if missing): written on first use in this process, or found from an earlier run
// and checked; empty, with a logged line, when it cannot be had.
std::string intro_video_path(const std::string& cache_dir);

// The game's cache folder: "cache" in the folder of the settings store, else a private
// folder made for this run. Registered with the media facility as a folder films come from.
std::string game_cache_folder(engine::World& world);

// Paints frame `index` of the intro into `rgba` (width * height * 4 bytes).
void paint_intro_frame(int index, unsigned char* rgba, int width, int height);

}  // namespace content
