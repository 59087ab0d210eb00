// Cameras: screen rays and the world-to-screen mapping, with the screen's
// origin at the top left.
#include <gtest/gtest.h>

#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using test::RenderWorld;

// Compares one axis at a time, so a failure shows which component is off; tol is an absolute
// difference.
void expect_near(Vec3 a, Vec3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(Camera, TheRayThroughTheScreenCentreRunsAlongTheCamerasForward) {
  RenderWorld w(false, 1280, 720);
  Camera* cam = w.camera({3, 2, 1}, {20, 35, 0});
  // (640, 360) is half of 1280 by 720. The camera is moved and turned so that a ray built without
  // its position or rotation would fail.
  Ray ray = cam->screen_point_to_ray({640, 360});
  expect_near(ray.direction, cam->object().forward(), 1e-4f, "direction");
  // It starts on the near plane, in front of the camera.
  EXPECT_NEAR(glm::dot(ray.origin - cam->object().position(), cam->object().forward()),
              cam->near_clip, 1e-3f);
}

TEST(Camera, ScreenPixelsGrowRightAndDownInALeftHandedWorld) {
  RenderWorld w(false, 1280, 720);
  Camera* cam = w.camera({0, 0, 0});
  // The three points share a depth of 10 and differ by one metre on a single axis, so each
  // comparison below tests one screen direction.
  Vec3 centre = cam->world_to_screen_point({0, 0, 10});
  Vec3 right = cam->world_to_screen_point({1, 0, 10});
  Vec3 up = cam->world_to_screen_point({0, 1, 10});
  EXPECT_NEAR(centre.x, 640, 1e-3f);
  EXPECT_NEAR(centre.y, 360, 1e-3f);
  EXPECT_NEAR(centre.z, 10, 1e-4f) << "z is metres in front of the camera";
  EXPECT_GT(right.x, centre.x) << "+x is to the right";
  EXPECT_LT(up.y, centre.y) << "+y is up, so fewer pixels from the top";
}

// One camera setup for the round trip. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct RoundTrip {
  const char* name;
  bool orthographic;
  Vec4 viewport;
  Vec3 euler;
  float aspect;
};

class CameraRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CameraRoundTrip, WorldToScreenAndBackReturnsThePoint) {
  const RoundTrip& c = GetParam();
  RenderWorld w(false, 1280, 720);
  Camera* cam = w.camera({5, 3, -2}, c.euler);
  cam->orthographic = c.orthographic;
  cam->orthographic_size = 8;
  cam->viewport = c.viewport;
  cam->aspect = c.aspect;
  // These are written as if the camera at (5, 3, -2) were not turned. Taking its position away
  // gives an offset in camera space: {5, 3, 10} becomes (0, 0, 12), straight ahead.
  const Vec3 points[] = {{5, 3, 10}, {7, 1, 20}, {2, 6, 40}, {5.5f, 3.2f, 1}};
  for (Vec3 local : points) {
    // The offset goes through the camera's own transform, so the points stay in front of it
    // whatever the euler angles are.
    Vec3 p = cam->object().transform_point(local - Vec3(5, 3, -2));
    Vec3 s = cam->world_to_screen_point(p);
    // The allowed error grows with the size of the coordinates: {5, 3, 10} has length 11.6, which
    // allows about 0.023.
    expect_near(cam->screen_to_world_point(s), p, 2e-3f * glm::length(local), "round trip");
    // The ray through that pixel passes through the point.
    Ray ray = cam->screen_point_to_ray(Vec2(s));
    Vec3 to = p - ray.origin;
    // Taking away the part of to that lies along the ray leaves the perpendicular miss distance.
    // This holds only if ray.direction has unit length.
    Vec3 off = to - ray.direction * glm::dot(to, ray.direction);
    EXPECT_LT(glm::length(off), 2e-3f * glm::length(local)) << "ray misses the point";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRoundTrip,
    ::testing::Values(
        RoundTrip{"Perspective", false, {0, 0, 1, 1}, {0, 0, 0}, 0},
        RoundTrip{"PerspectiveTurned", false, {0, 0, 1, 1}, {15, -40, 5}, 0},
        RoundTrip{"PerspectiveInAViewport", false, {0.5f, 0.25f, 0.5f, 0.5f}, {10, 20, 0}, 0},
        RoundTrip{"PerspectiveWithAFixedAspect", false, {0, 0, 1, 1}, {0, 0, 0}, 1.6f},
        RoundTrip{"Orthographic", true, {0, 0, 1, 1}, {30, 60, 0}, 0},
        RoundTrip{"OrthographicInAViewport", true, {0.1f, 0.1f, 0.3f, 0.6f}, {90, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, AViewportPlacesTheCentreInItsRectangle) {
  RenderWorld w(false, 1000, 500);
  Camera* cam = w.camera({0, 0, 0});
  // The viewport holds left, top, width and height as fractions of the screen. Its centre is
  // therefore at x = (0.5 + 0.25) * 1000 = 750 and y = 0.25 * 500 = 125, and its 500 by 250 pixels
  // give an aspect of 2.
  cam->viewport = {0.5f, 0, 0.5f, 0.5f};  // the top-right quarter
  Vec3 s = cam->world_to_screen_point({0, 0, 10});
  EXPECT_NEAR(s.x, 750, 1e-2f);
  EXPECT_NEAR(s.y, 125, 1e-2f);
  EXPECT_NEAR(cam->effective_aspect(), 2.0f, 1e-5f);
}

TEST(Camera, TheFieldOfViewSpansTheScreenHeight) {
  RenderWorld w(false, 1280, 720);
  Camera* cam = w.camera({0, 0, 0});
  // The angle is the full vertical one, so half of it is 45 degrees and the view reaches 10 m up
  // at a depth of 10 m.
  cam->field_of_view = 90;
  // At 45 degrees up the point sits on the top edge.
  Vec3 s = cam->world_to_screen_point({0, 10, 10});
  EXPECT_NEAR(s.y, 0, 1e-2f);
}

TEST(Camera, ARenderTargetSetsTheAspect) {
  RenderWorld w(false, 1280, 720);
  Camera* cam = w.camera({0, 0, 0});
  // The target's 256 / 128 = 2 must replace the screen's 1280 / 720, which is about 1.78.
  cam->render_target = Texture::create(256, 128);
  EXPECT_NEAR(cam->effective_aspect(), 2.0f, 1e-5f);
  Vec4 r = cam->pixel_rect();
  EXPECT_EQ(r.z, 256);
  EXPECT_EQ(r.w, 128);
}

// The size has to reach the world even when no GL context is made, because the screen mapping in
// the other camera tests depends on it.
TEST(Camera, InstallingTheRendererSetsTheScreenSize) {
  RenderWorld w(false, 800, 450);
  EXPECT_EQ(w.world.screen().width, 800);
  EXPECT_EQ(w.world.screen().height, 450);
  EXPECT_TRUE(w.world.screen().headless);
  EXPECT_FALSE(w.render->gl_available());
}

}  // namespace
