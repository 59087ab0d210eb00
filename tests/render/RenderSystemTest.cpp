// The render facility as a whole: back ends, frame metrics and screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using test::RenderWorld;

// Runs the body with SDL_VIDEODRIVER set to `driver`, then restores it.
template <class F>
void with_video_driver(const char* driver, F&& body) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // The value is copied because setenv may invalidate the text that getenv returned. Whether it
  // was set at all is kept in `old`, since an empty copy could mean either.
  std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", driver, 1);
  body();
  if (old)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}

TEST(RenderSystem, WithoutAGlContextItSaysSoOnceAndKeepsReportingVisibility) {
  with_video_driver("dummy", [] {
    // The capture has to exist before the world, because the message about the null renderer is
    // logged while the world is being built.
    LogCapture log;
    RenderWorld w(true);
    EXPECT_FALSE(w.render->gl_available());
    EXPECT_EQ(log.count("null renderer"), 1);
    EXPECT_TRUE(w.world.screen().headless);
    w.camera({0, 0, 0});
    w.watched_box("box", {0, 0, 10});
    w.frame();
    EXPECT_EQ(w.journal, (std::vector<std::string>{"box:visible"}));
    // There is no picture to write, so the call fails and names the file in the log. Visibility,
    // checked just above, does not depend on drawing.
    EXPECT_FALSE(w.render->write_screenshot("never.png"));
    EXPECT_TRUE(log.contains("never.png"));
  });
}

// 60 boxes of one mesh and material, 20 of another, both in view.
void two_kinds(RenderWorld& w) {
  auto a = Mesh::box({1, 1, 1});
  auto b = Mesh::sphere(0.5f, 12);
  auto paint = Material::create("Paint");
  for (int i = 0; i < 80; ++i) {
    // A grid of ten columns and eight rows, 2 apart, centred on the view axis: x runs from -9 to 9
    // and y from -7 to 7, all at z 30. For example, b45 is column 5, row 4, which puts it at (1,
    // 1, 30).
    SceneObject* o = w.box("b" + std::to_string(i), {(i % 10) * 2.0f - 9, (i / 10) * 2.0f - 7, 30});
    auto* r = o->get_component<MeshRenderer>();
    // This replaces the separate mesh that box() made for each object. Instancing needs the same
    // mesh and material on many renderers, so both are shared here.
    r->mesh = i < 60 ? a : b;
    r->set_shared_material(paint);
  }
  w.camera({0, 0, 0})->clear = CameraClear::SolidColor;
}

TEST(RenderSystem, RepeatedMeshesAreDrawnAsOneInstancedCallEach) {
  RenderWorld w(true, 320, 180);
  if (!w.render->gl_available()) GTEST_SKIP() << "no GL context can be made here";
  two_kinds(w);
  w.frame();
  const Metrics& m = w.world.metrics();
  // Two instanced draws, plus the colour-grading pass.
  EXPECT_EQ(m.get("render.draw_calls"), 3);
  // A box has 6 faces of 2 triangles, hence 12. The sphere's count is asked of b70, which is past
  // index 59 and so has the second mesh.
  EXPECT_EQ(
      m.get("render.triangles"),
      60 * 12 +
          20 * w.world.find_by_name("b70")->get_component<MeshRenderer>()->mesh->triangle_count());
  EXPECT_TRUE(m.has("render.frame_ms"));
}

TEST(RenderSystem, WhatNoCameraSeesIsNotDrawn) {
  RenderWorld w(true, 320, 180);
  if (!w.render->gl_available()) GTEST_SKIP() << "no GL context can be made here";
  two_kinds(w);
  // Turned halfway round, the camera has the whole grid behind it.
  w.world.find_by_name("Camera")->set_euler({0, 180, 0});
  w.frame();
  EXPECT_EQ(w.world.metrics().get("render.triangles"), 0);
  EXPECT_EQ(w.world.metrics().get("render.draw_calls"), 1) << "only the screen pass";
}

TEST(RenderSystem, ARequestedScreenshotIsWrittenAfterItsFrame) {
  RenderWorld w(true, 320, 180);
  if (!w.render->gl_available()) GTEST_SKIP() << "no GL context can be made here";
  two_kinds(w);
  auto path = std::filesystem::temp_directory_path() / "boulevard_shot.png";
  // A picture left by an earlier run would make the check after frame 2 fail, or let the one after
  // frame 3 pass without a new file.
  std::filesystem::remove(path);
  // The number counts frames from here, so the file appears during the third frame() call.
  w.render->request_screenshot(path.string(), 3);
  w.frame();
  w.frame();
  EXPECT_FALSE(std::filesystem::exists(path)) << "not before frame 3";
  w.frame();
  ASSERT_TRUE(std::filesystem::exists(path));
  auto shot = Texture::load_png(path.string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 320);
  EXPECT_EQ(shot->height(), 180);
  // A box shows in the picture where the camera puts it, over the clear colour.
  Camera* cam = w.world.find_by_name("Camera")->get_component<Camera>();
  // The projected point is used directly as a pixel position, so the screen and the loaded picture
  // have to agree on their origin and size. b45 stands off the centre, at x 1 and y 1, so a
  // picture flipped top to bottom would be sampled in a different place.
  Vec3 at = cam->world_to_screen_point(w.world.find_by_name("b45")->position());
  Color box = shot->pixel(static_cast<int>(at.x), static_cast<int>(at.y));
  Color clear = shot->pixel(2, 2);
  EXPECT_NEAR(clear.b, cam->background.b, 0.01f);
  // The red and blue differences are added up, so the box need not differ from the background in
  // one particular channel.
  EXPECT_GT(std::abs(box.r - clear.r) + std::abs(box.b - clear.b), 0.1f);
}

TEST(RenderSystem, APicturesOnlyRunDrawsJustTheFramesItPhotographs) {
  RenderWorld w(true, 320, 180, /*pictures_only=*/true);
  if (!w.render->gl_available()) GTEST_SKIP() << "no GL context can be made here";
  two_kinds(w);
  auto path = std::filesystem::temp_directory_path() / "boulevard_pictures_only.png";
  std::filesystem::remove(path);
  w.render->request_screenshot(path.string(), 2);
  w.frame();
  EXPECT_EQ(w.world.metrics().get("render.draw_calls"), 0) << "frame 1 is not photographed";
  w.frame();
  EXPECT_EQ(w.world.metrics().get("render.draw_calls"), 3) << "frame 2 is";
  ASSERT_TRUE(std::filesystem::exists(path));
  // A third frame shows that drawing stops again once the picture is taken, and does not stay on
  // after the first request.
  w.frame();
  EXPECT_EQ(w.world.metrics().get("render.draw_calls"), 0);
  std::filesystem::remove(path);
}

}  // namespace
