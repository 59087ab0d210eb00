// The player's display choices as the renderer takes them: each setter keeps
// to its range, and a value outside it is refused with the setting named and
// the last good value kept.
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace {

// Sets a good value through every setter used here, then sends bad ones and checks that the good
// ones are still there.
TEST(DisplayQuality, values_in_range_are_taken_and_others_refused_keeping_the_last_good_one) {
  engine::World world;
  engine::RenderSystem* r = engine::install_render(world);  // headless
  EXPECT_TRUE(r->set_quality_level(4));
  EXPECT_TRUE(r->set_vsync_count(0));
  EXPECT_TRUE(r->set_anti_aliasing(1));
  EXPECT_TRUE(r->set_texture_mip_skip(3));
  EXPECT_TRUE(r->set_lod_bias(1.4f));
  EXPECT_TRUE(r->set_resolution(1024, 576, true));

  // Capture must begin before the table below is built, because the refusals are logged while its
  // rows are filled in.
  engine::LogCapture log;
  struct Refused {
    bool taken;
    const char* named;
  };
  // The setters run here, in row order, and not in the loop. By the time the loop starts all eight
  // refusals have happened, and each text is looked for in the whole captured log.
  const Refused refused[] = {
      {r->set_quality_level(5), "quality level 5 refused"},
      {r->set_quality_level(-1), "quality level -1 refused"},
      {r->set_vsync_count(2), "vertical sync count 2 refused"},
      {r->set_anti_aliasing(4), "anti-aliasing 4 refused"},
      {r->set_texture_mip_skip(9), "texture mipmap levels skipped 9 refused"},
      {r->set_lod_bias(std::numeric_limits<float>::quiet_NaN()), "detail distance factor"},
      {r->set_lod_bias(0), "detail distance factor 0"},
      {r->set_resolution(0, 576, true), "screen size 0x576 refused"},
  };
  for (const Refused& c : refused) {
    EXPECT_FALSE(c.taken) << c.named;
    EXPECT_TRUE(log.contains(c.named)) << c.named;
  }
  // A refused size must change neither dimension: 0x576 leaves the width at 1024.
  const engine::DisplayQuality& q = r->quality();
  EXPECT_EQ(q.level, 4);
  EXPECT_EQ(q.vsync_count, 0);
  EXPECT_EQ(q.anti_aliasing, 1);
  EXPECT_EQ(q.texture_mip_skip, 3);
  EXPECT_FLOAT_EQ(q.lod_bias, 1.4f);
  EXPECT_EQ(q.width, 1024);
  EXPECT_EQ(q.height, 576);
  // The chosen 1024x576 is stored in the quality settings even though the world's screen does not
  // follow it.
  EXPECT_EQ(world.screen().width, 1280) << "headless, the virtual screen keeps its size";
}

}  // namespace
