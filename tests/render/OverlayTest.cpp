// The 2D overlay list and textures on the CPU side.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using test::RenderWorld;

// Adds one quad per frame, as the UI does in its render hook.
class QuadPainter : public Behaviour {
  ENGINE_COMPONENT(QuadPainter)
 public:
  // The test fills this in after add_component, and on_frame dereferences it without a check, so
  // it must be set before the first frame.
  RenderSystem* rs = nullptr;
  size_t seen_before_adding = 0;
  void on_frame() override {
    // The count is read before this frame's quad goes in, so a quad left over from the frame
    // before would show up as 1.
    seen_before_adding = rs->overlay().quads().size();
    rs->overlay().add_quad({0, 0}, {10, 10}, {0, 0}, {1, 1}, Color(), nullptr);
  }
};

TEST(Overlay, TheListIsClearedAfterEachFrame) {
  RenderWorld w;
  auto* p = w.world.create_object("ui")->add_component<QuadPainter>();
  p->rs = w.render;
  w.frame();
  w.frame();
  // It takes two frames to prove this: in the first the list is empty anyway, in the second it
  // would still hold the first frame's quad.
  EXPECT_EQ(p->seen_before_adding, 0u);
  EXPECT_TRUE(w.render->overlay().quads().empty());
}

TEST(Overlay, AClipAppliesToTheQuadsAddedWhileItIsSet) {
  Overlay2D o;
  o.add_quad({0, 0}, {5, 5}, {0, 0}, {1, 1}, Color(), nullptr);
  // The corners are passed with the larger one first, so the stored clip has to be sorted on each
  // axis.
  o.set_clip({20, 10}, {2, 4});
  o.add_quad({0, 0}, {5, 5}, {0, 0}, {1, 1}, Color(), nullptr);
  o.clear_clip();
  o.add_quad({0, 0}, {5, 5}, {0, 0}, {1, 1}, Color(), nullptr);
  ASSERT_EQ(o.quads().size(), 3u);
  EXPECT_FALSE(o.quads()[0].clipped);
  EXPECT_TRUE(o.quads()[1].clipped);
  EXPECT_EQ(o.quads()[1].clip_min, Vec2(2, 4)) << "corners are put in order";
  EXPECT_EQ(o.quads()[1].clip_max, Vec2(20, 10));
  EXPECT_FALSE(o.quads()[2].clipped);
}

TEST(Texture, KeepsItsPixelsOnTheCpu) {
  auto t = Texture::create(2, 2);
  ASSERT_TRUE(t);
  // Four bytes per pixel, row by row: pixel (1, 0) starts at byte 4, (0, 1) at byte 8 and (1, 1)
  // at byte 12.
  const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
  uint64_t v = t->version();
  t->update(px);
  EXPECT_GT(t->version(), v);
  EXPECT_EQ(t->pixel(1, 0), Color(0, 1, 0, 1));
  EXPECT_EQ(t->pixel(0, 1), Color(0, 0, 1, 1));
  const uint8_t patch[4] = {10, 20, 30, 40};
  EXPECT_TRUE(t->update_region(1, 1, 1, 1, patch));
  EXPECT_EQ(t->pixels()[12], 10);
  // Two pixels from column 1 would run past the 2 by 2 texture. The patch also holds just one
  // pixel, so the call has to refuse before it reads 16 bytes.
  EXPECT_FALSE(t->update_region(1, 1, 2, 2, patch));
}

TEST(Texture, AnAlphaTextureReadsAsWhiteWithThatAlpha) {
  auto t = Texture::create(1, 1, TextureFormat::A8);
  const uint8_t a = 51;
  t->update(&a);
  EXPECT_EQ(t->bytes_per_pixel(), 1);
  // 51 / 255 is 0.2, and the colour channels, which the format does not store, read as 1.
  EXPECT_EQ(t->pixel(0, 0), Color(1, 1, 1, 0.2f));
}

TEST(Texture, BadSizesAndMissingFilesAreReported) {
  LogCapture log;
  EXPECT_FALSE(Texture::create(0, 4));
  EXPECT_FALSE(Texture::load_png("no/such/picture.png"));
  EXPECT_TRUE(log.contains("no/such/picture.png"));
}

}  // namespace
