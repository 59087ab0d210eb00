#pragma once
// The GL ES 3.0 back end: an SDL window (or SDL's offscreen driver over EGL),
// its context, the shader programs and GPU copies of meshes and textures.
// Internal to engine/render: no GL or SDL type appears here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/render/detail/FrameData.h"

namespace engine {

class GlRenderer {
 public:
  struct Stats {
    int draw_calls = 0;
  };
  // Null (and one log line saying why) when no context can be made.
  static std::unique_ptr<GlRenderer> create(const RenderOptions& options);
  ~GlRenderer();

  Stats draw(const FrameData& frame);
  int width() const;
  int height() const;
  bool offscreen() const;
  bool read_frame(std::vector<uint8_t>& rgba, int& width, int& height);
  bool write_png(const std::string& path);
  // Display changes asked for by the player's settings.
  void set_swap_interval(int interval);
  void set_window_size(int width, int height, bool full_screen);
  void set_keep_screen_on(bool on);

  struct State;

 private:
  GlRenderer() = default;
  std::unique_ptr<State> s_;
};

}  // namespace engine
