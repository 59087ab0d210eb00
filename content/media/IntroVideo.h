#pragma once
// The intro film played at story position 0: a short clip generated in code
// (dawn over the skyline, a car driving in) and written once to a temporary
// folder, so a fresh checkout has it without any asset.
#include <string>

namespace content {

inline constexpr int kIntroFrames = 150;  // frames in the clip (the level waits for the last)
inline constexpr int kIntroFps = 30;      // frames per second
inline constexpr int kIntroWidth = 320;   // pixels
inline constexpr int kIntroHeight = 180;  // pixels

// The clip's file, written on first use in this process (or found from an
// earlier run); empty, with a logged line, when it cannot be written.
const std::string& intro_video_path();

// Paints frame `index` of the intro into `rgba` (width * height * 4 bytes).
void paint_intro_frame(int index, unsigned char* rgba, int width, int height);

}  // namespace content
