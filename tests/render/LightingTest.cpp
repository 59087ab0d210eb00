// Lighting as drawn: which lights reach an object, read back from the frame.
#include <gtest/gtest.h>

#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using test::RenderWorld;

// A dark room with a white box straight ahead of the camera.
struct LitRoom {
  RenderWorld w{true, 160, 90};
  SceneObject* box = nullptr;

  LitRoom() {
    RenderSettings& s = w.render->settings();
    s.fog = false;
    s.ambient_color = {0, 0, 0, 1};
    box = w.box("box", {0, 0, 5}, {2, 2, 2});
    Camera* cam = w.camera({0, 0, 0});
    cam->clear = CameraClear::SolidColor;
    cam->background = {0, 0, 0, 1};
  }
  bool ready() const { return w.render->gl_available(); }
  // The colour at a pixel of the drawn frame, 0..255 per channel.
  Vec3 pixel(int x, int y) {
    w.frame();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    EXPECT_TRUE(w.render->read_frame(rgba, width, height));
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  Vec3 centre() { return pixel(80, 45); }
};

TEST(Lighting, AnObjectTakesOnlyItsFourNearestLights) {
  LitRoom room;
  if (!room.ready()) GTEST_SKIP() << "no GL context can be made here";
  // Four red lights close by, one blue light a little further, all in reach.
  for (Vec3 p : {Vec3(-1.5f, 1.5f, 2.5f), Vec3(1.5f, 1.5f, 2.5f), Vec3(-1.5f, -1.5f, 2.5f),
                 Vec3(1.5f, -1.5f, 2.5f)})
    room.w.light(LightType::Point, p, {}, {1, 0, 0}, 1, 20);
  Light* blue = room.w.light(LightType::Point, {0, 0, 0.5f}, {}, {0, 0, 1}, 1, 20);
  Vec3 c = room.centre();
  EXPECT_GT(c.x, 40) << "the red lights reach it";
  EXPECT_LT(c.z, 3) << "the fifth light is left out";

  // Bring the blue light nearest: it now takes a red light's place.
  blue->object().set_position({0, 0, 3});
  c = room.centre();
  EXPECT_GT(c.z, 40);
}

TEST(Lighting, ALightsCullingMaskLeavesOtherLayersDark) {
  LitRoom room;
  if (!room.ready()) GTEST_SKIP() << "no GL context can be made here";
  Light* l = room.w.light(LightType::Point, {0, 0, 2}, {}, {1, 1, 1}, 1, 20);
  EXPECT_GT(room.centre().x, 40);
  l->culling_mask = LayerMask::all().without(0);
  EXPECT_LT(room.centre().x, 3);
  l->culling_mask = LayerMask::all();
  l->set_enabled(false);
  EXPECT_LT(room.centre().x, 3) << "a disabled light shines on nothing";
}

TEST(Lighting, TheSunLightsTheSideItShinesOn) {
  LitRoom room;
  if (!room.ready()) GTEST_SKIP() << "no GL context can be made here";
  room.box->get_component<MeshRenderer>()->mesh = Mesh::sphere(1.5f, 32);
  // Shining towards -x: from the right of the camera.
  room.w.light(LightType::Directional, {}, {0, -90, 0}, {1, 1, 1});
  Vec3 right = room.pixel(100, 45);
  Vec3 left = room.pixel(60, 45);
  EXPECT_GT(right.x, left.x + 40);
}

TEST(Lighting, ASpotLightShinesOnlyInsideItsCone) {
  LitRoom room;
  if (!room.ready()) GTEST_SKIP() << "no GL context can be made here";
  room.box->set_local_scale({6, 3, 1});
  Light* spot = room.w.light(LightType::Spot, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}, 1, 20);
  spot->spot_angle = 20;
  EXPECT_GT(room.centre().x, 40);
  EXPECT_LT(room.pixel(30, 45).x, 3) << "outside the cone";
}

}  // namespace

// The pause menu's map looks down from high above: its camera draws without the scene's fog.
TEST(Lighting, ACameraWithoutFogSeesAFarBoxInItsOwnColour) {
  LitRoom room;
  if (!room.ready()) GTEST_SKIP() << "no GL context can be made here";
  RenderSettings& s = room.w.render->settings();
  s.fog = true;
  s.fog_color = {0, 0, 1, 1};
  s.fog_density = 0.5f;  // at 5 m the fog is all but opaque
  s.ambient_color = {1, 1, 1, 1};
  s.ambient_intensity = 1;
  const Vec3 fogged = room.centre();
  EXPECT_GT(fogged.z, fogged.x + 100) << "the fog's blue hides the white box";
  Camera* cam = room.w.world.find_component<Camera>();
  ASSERT_NE(cam, nullptr);
  cam->fog = false;
  const Vec3 clear = room.centre();
  EXPECT_GT(clear.x, 100) << "without fog the box shows";
  EXPECT_LT(std::abs(clear.x - clear.z), 30.0f) << "in its own colour";
}
