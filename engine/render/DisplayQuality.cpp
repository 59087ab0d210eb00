/*
 * Checks the numeric display choices against their ranges before storing them in quality_, so a
 * refused value changes nothing and the caller gets false. Vertical sync, screen size and
 * keep-screen-on also go straight to the GL renderer when gl_ is set; the other choices are only
 * stored here.
 */
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/detail/GlRenderer.h"

namespace engine {

void RenderSystem::refuse(const char* setting, const std::string& value, const char* range) {
  log::warn(std::string("render: ") + setting + " " + value + " refused (" + range +
            "); keeping the last good value");
}

bool RenderSystem::set_quality_level(int level) {
  // kLevels is 5, so 4 is the last level accepted. The range text below is written by hand and has
  // to change along with kLevels.
  if (level < 0 || level >= DisplayQuality::kLevels) {
    refuse("quality level", std::to_string(level), "0 to 4");
    return false;
  }
  quality_.level = level;
  return true;
}

bool RenderSystem::set_vsync_count(int count) {
  if (count < 0 || count > 1) {
    refuse("vertical sync count", std::to_string(count), "0 or 1");
    return false;
  }
  quality_.vsync_count = count;
  if (gl_) gl_->set_swap_interval(count);
  return true;
}

bool RenderSystem::set_anti_aliasing(int value) {
  if (value < 0 || value > 1) {
    refuse("anti-aliasing", std::to_string(value), "0 or 1");
    return false;
  }
  quality_.anti_aliasing = value;
  return true;
}

bool RenderSystem::set_texture_mip_skip(int levels) {
  if (levels < 0 || levels > 3) {
    refuse("texture mipmap levels skipped", std::to_string(levels), "0 to 3");
    return false;
  }
  quality_.texture_mip_skip = levels;
  return true;
}

bool RenderSystem::set_lod_bias(float bias) {
  // NaN compares false with both bounds and would pass the range test alone, hence the isfinite
  // check.
  if (!std::isfinite(bias) || bias < 0.25f || bias > 4) {
    refuse("detail distance factor", std::to_string(bias), "0.25 to 4");
    return false;
  }
  quality_.lod_bias = bias;
  return true;
}

bool RenderSystem::set_resolution(int width, int height, bool full_screen) {
  if (width < 64 || height < 64 || width > 16384 || height > 16384) {
    refuse("screen size", std::to_string(width) + "x" + std::to_string(height),
           "64 to 16384 pixels a side");
    return false;
  }
  quality_.width = width;
  quality_.height = height;
  quality_.full_screen = full_screen;
  // quality_ keeps the full-screen wish as asked; the window gets it only when options_ allows it.
  if (gl_) gl_->set_window_size(width, height, full_screen && options_.allow_full_screen);
  return true;
}

void RenderSystem::set_keep_screen_on(bool on) {
  quality_.keep_screen_on = on;
  if (gl_) gl_->set_keep_screen_on(on);
}

}  // namespace engine
