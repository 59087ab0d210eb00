#pragma once
// The player's display choices: the renderer's quality level, vertical sync,
// anti-aliasing, the texture limit, the detail distance factor and the screen
// size. Values outside their range are refused with a log line naming the
// setting; the last good value is kept.
namespace engine {

struct DisplayQuality {
  static constexpr int kLevels = 5;  // quality levels 0 (lowest) to 4 (the custom level)
  int level = 2;                     // the renderer's quality level
  int vsync_count = 1;               // 1: each frame waits for the screen's refresh; 0: never
  int anti_aliasing = 0;             // 0 off, 1 on
  int texture_mip_skip = 0;          // mipmap levels skipped, 0 (full resolution) to 3
  float lod_bias = 1;           // detail distance factor, 0.25 to 4 (above 1 keeps detail further)
  int width = 0, height = 0;    // screen size asked for; 0: as the window opened
  bool full_screen = false;     // that size asked for full screen
  bool keep_screen_on = false;  // the screen never dims or locks while the game runs
};

}  // namespace engine
