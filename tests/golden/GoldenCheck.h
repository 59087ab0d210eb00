#pragma once
// Draws a small fixed scene offscreen at 320x180 and compares it with its
// reference picture in tests/golden/ref. Set BOULEVARD_UPDATE_GOLDEN=1 to
// rewrite the references after a deliberate change of look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/render/RenderFixture.h"

namespace golden {

using test::RenderWorld;

inline constexpr int kWidth = 320, kHeight = 180;

struct Difference {
  double mean = 0;       // average absolute difference per channel, 0..255
  double share_off = 0;  // share of pixels with a channel off by more than 24
};

inline Difference compare(const std::vector<uint8_t>& a, const engine::Texture& ref) {
  Difference d;
  const auto& b = ref.pixels();
  size_t pixels = a.size() / 4, off = 0;
  double sum = 0;
  for (size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int diff = std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c]));
      sum += diff;
      worst = std::max(worst, diff);
    }
    if (worst > 24) ++off;
  }
  d.mean = sum / (pixels * 3.0);
  d.share_off = double(off) / pixels;
  return d;
}

// Compares the frame on `render` with the reference at `ref_path` (or writes it, with
// BOULEVARD_UPDATE_GOLDEN=1); a frame that differs is kept in build/golden-out.
inline void check_against_reference(engine::RenderSystem& render, const std::string& name,
                                    const std::string& ref_path, double max_mean = 1.5,
                                    double max_share_off = 0.005) {
  const char* update = std::getenv("BOULEVARD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(render.write_screenshot(ref_path));
    return;
  }
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(render.read_frame(rgba, width, height));
  auto ref = engine::Texture::load_png(ref_path);
  ASSERT_TRUE(ref) << "missing reference " << ref_path;
  ASSERT_EQ(ref->width(), width);
  ASSERT_EQ(ref->height(), height);
  Difference d = compare(rgba, *ref);
  if (d.mean > max_mean || d.share_off > max_share_off) {
    std::filesystem::create_directories("build/golden-out");
    render.write_screenshot("build/golden-out/" + name + ".png");
  }
  EXPECT_LE(d.mean, max_mean) << name << " differs from its reference (see build/golden-out)";
  EXPECT_LE(d.share_off, max_share_off)
      << name << " differs from its reference (see build/golden-out)";
}

// Draws `frames` frames of the scene and checks the last against its reference.
inline void check_golden(const std::string& name, const std::function<void(RenderWorld&)>& build,
                         int frames = 3) {
  RenderWorld w(true, kWidth, kHeight);
  if (!w.render->gl_available())
    GTEST_SKIP() << "no GL context can be made here: golden images skipped";
  build(w);
  for (int i = 0; i < frames; ++i) w.frame();

  check_against_reference(*w.render, name, "tests/golden/ref/" + name + ".png");
}

}  // namespace golden
