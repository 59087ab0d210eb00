/*
 * Each quad stores the clip rectangle in force when it is added, so later set_clip() or
 * clear_clip() calls leave queued quads alone. clear() ends clipping along with the list.
 */
#include "engine/render/Overlay2D.h"

namespace engine {

void Overlay2D::add_quad(Vec2 min_px, Vec2 max_px, Vec2 uv_min, Vec2 uv_max, Color color,
                         std::shared_ptr<Texture> tex) {
  Quad q{min_px, max_px, uv_min, uv_max, color, std::move(tex), clipping_, clip_min_, clip_max_};
  quads_.push_back(std::move(q));
}

void Overlay2D::set_clip(Vec2 min_px, Vec2 max_px) {
  clipping_ = true;
  clip_min_ = glm::min(min_px, max_px);
  clip_max_ = glm::max(min_px, max_px);
}

void Overlay2D::clear_clip() {
  clipping_ = false;
}

void Overlay2D::clear() {
  quads_.clear();
  clipping_ = false;
}

}  // namespace engine
