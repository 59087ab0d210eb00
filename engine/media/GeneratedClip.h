#pragma once
// Writes a short video made in code (FFmpeg's MPEG-4 encoder): the game's
// intro is generated this way, and tests make their clips with it.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct GeneratedClipSettings {
  int width = 320;   // pixels, even
  int height = 180;  // pixels, even
  int fps = 30;      // frames per second
  int frames = 90;   // frames in the clip
  int quality = 3;   // encoder quantiser, 1 (best, biggest) to 31
  // Paints frame `index` into `rgba` (width * height * 4 bytes, rows top to
  // bottom). Unset: a moving colour gradient.
  std::function<void(int index, uint8_t* rgba, int width, int height)> paint;
};

// The container follows the file's extension (.mp4, .avi, .mkv). False (and a
// logged line naming the file) when it cannot be written.
bool write_generated_clip(const std::string& path, const GeneratedClipSettings& settings = {});

}  // namespace engine
