#pragma once
// The frame's 2D drawing list (the UI, video frames, the map): textured
// quads in screen pixels from the top left, drawn in order over the 3D scene
// and cleared after each frame is drawn.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Overlay2D {
 public:
  struct Quad {
    Vec2 min_px, max_px;
    Vec2 uv_min, uv_max;  // (0, 0) is the texture's top left
    Color color;
    std::shared_ptr<Texture> texture;  // null: white
    bool clipped = false;
    Vec2 clip_min, clip_max;  // pixels, when clipped
  };

  void add_quad(Vec2 min_px, Vec2 max_px, Vec2 uv_min, Vec2 uv_max, Color color,
                std::shared_ptr<Texture> tex /*null = white*/);
  // Quads added from now on are cut to this rectangle (pixels) until clear_clip().
  void set_clip(Vec2 min_px, Vec2 max_px);
  void clear_clip();

  const std::vector<Quad>& quads() const { return quads_; }
  void clear();

 private:
  std::vector<Quad> quads_;
  bool clipping_ = false;
  Vec2 clip_min_{0, 0}, clip_max_{0, 0};
};

}  // namespace engine
