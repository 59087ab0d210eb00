// Small fixed scenes drawn offscreen at 320x180 and compared with the
// reference pictures in tests/golden/ref. Set BOULEVARD_UPDATE_GOLDEN=1 to
// rewrite the references after a deliberate change of look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/Projector.h"
#include "tests/golden/GoldenCheck.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using golden::check_golden;
using test::RenderWorld;

// Ground, a row of boxes going away from the camera, the sun and fog.
void street_with_boxes(RenderWorld& w) {
  // Every value the scene depends on is set here, so the picture does not hang on the settings'
  // defaults. Tests that reuse the scene must change settings after calling this function, because
  // it overwrites the fog and ambient values.
  RenderSettings& s = w.render->settings();
  s.fog = true;
  s.fog_color = {0.7f, 0.75f, 0.8f, 1};
  s.fog_density = 0.025f;
  s.ambient_color = {0.35f, 0.38f, 0.45f, 1};
  s.sky_material = Material::create("Sky", "sky");
  s.sky_material->color = {0.25f, 0.45f, 0.85f, 1};
  w.light(LightType::Directional, {0, 10, 0}, {50, -30, 0}, {1, 0.95f, 0.85f}, 1.1f);

  SceneObject* ground = w.world.create_object("Ground");
  auto* gr = ground->add_component<MeshRenderer>();
  gr->mesh = Mesh::plane({200, 200});
  gr->set_shared_material(Material::create("Asphalt"));
  gr->shared_material()->color = {0.3f, 0.3f, 0.32f, 1};

  auto red = Material::create("Red");
  red->color = {0.85f, 0.2f, 0.15f, 1};
  auto white = Material::create("White");
  white->color = {0.9f, 0.9f, 0.88f, 1};
  // Even boxes stand at x = -3 and odd ones at x = 3, with z running from 6 to 69 in steps of 9. A
  // centre at height 1 puts the base of a 2-unit box at height 0. The yaw grows by 20 degrees a
  // box, from 0 to 140, so the faces catch the sun at different angles.
  for (int i = 0; i < 8; ++i) {
    SceneObject* b =
        w.box("Box" + std::to_string(i), {i % 2 ? 3.0f : -3.0f, 1, 6.0f + i * 9.0f}, {2, 2, 2});
    b->set_euler({0, i * 20.0f, 0});
    b->get_component<MeshRenderer>()->set_shared_material(i % 2 ? red : white);
  }
  SceneObject* ball = w.world.create_object("Ball");
  ball->set_position({0, 1.5f, 9});
  auto* br = ball->add_component<MeshRenderer>();
  br->mesh = Mesh::sphere(1.2f, 24);
  br->set_shared_material(Material::create("Blue"));
  br->shared_material()->color = {0.2f, 0.4f, 0.9f, 1};
  br->shared_material()->set_float("_Glossiness", 0.6f);

  Camera* cam = w.camera({0, 3, -4}, {10, 0, 0});
  // The colour grading scene fetches this camera back through main_camera_object().
  cam->object().set_tag("MainCamera");
  // The last box is centred 73 units in front of the camera along z (69 + 4), well inside this
  // distance, so fog and not clipping is what hides it.
  cam->far_clip = 150;
}

// The name given to check_golden() is also the file name of the reference picture, so renaming one
// means renaming the other.
TEST(GoldenScene, LitBoxesFadeIntoTheFog) {
  check_golden("lit_boxes_fog", street_with_boxes);
}

TEST(GoldenScene, APointLightPoolsOnTheFloorAndWall) {
  check_golden("point_light", [](RenderWorld& w) {
    RenderSettings& s = w.render->settings();
    // Without fog, sun or much ambient light, the two point lights below account for nearly all
    // the brightness in the picture.
    s.fog = false;
    s.ambient_color = {0.05f, 0.05f, 0.07f, 1};
    SceneObject* floor = w.world.create_object("Floor");
    auto* fr = floor->add_component<MeshRenderer>();
    fr->mesh = Mesh::plane({20, 20});
    fr->set_shared_material(Material::create("Floor"));
    fr->shared_material()->color = {0.8f, 0.8f, 0.8f, 1};
    // The wall stands on height 0 (2.5 less half of 5) and its near face is at z = 5.75, so the
    // first light hangs 1.25 in front of it and lights floor and wall together.
    SceneObject* wall = w.box("Wall", {0, 2.5f, 6}, {20, 5, 0.5f});
    wall->get_component<MeshRenderer>()->set_shared_material(fr->shared_material());
    w.light(LightType::Point, {-1.5f, 1.2f, 4.5f}, {0, 0, 0}, {1, 0.6f, 0.25f}, 2.5f, 6);
    w.light(LightType::Point, {2.5f, 0.6f, 3}, {0, 0, 0}, {0.3f, 0.5f, 1}, 2.0f, 4);
    w.camera({0, 2.5f, -3}, {20, 0, 0});
    w.render->settings().sky_material = nullptr;
  });
}

TEST(GoldenScene, AParticleBurstHalfASecondIn) {
  check_golden(
      "particle_burst",
      [](RenderWorld& w) {
        RenderSettings& s = w.render->settings();
        s.fog = false;
        SceneObject* floor = w.world.create_object("Floor");
        auto* fr = floor->add_component<MeshRenderer>();
        fr->mesh = Mesh::plane({20, 20});
        fr->set_shared_material(Material::create("Floor", "unlit"));
        fr->shared_material()->color = {0.15f, 0.15f, 0.18f, 1};
        SceneObject* fx = w.world.create_object("Burst");
        fx->set_position({0, 0.5f, 5});
        auto* ps = fx->add_component<ParticleSystem>();
        // With no automatic start and a rate of 0, the 60 particles emitted below are the whole
        // burst.
        ps->play_on_awake = false;
        ps->rate = 0;
        ps->speed = 3;
        ps->spread = 60;
        // The checked frame is 0.5 s in, a third of this lifetime, so the particles are still
        // alive in the picture.
        ps->lifetime = 1.5f;
        ps->gravity = 2;
        ps->size = 0.4f;
        ps->end_size = 0.9f;
        ps->start_color = {1, 0.8f, 0.3f, 1};
        ps->end_color = {0.8f, 0.2f, 0.1f, 0};
        // A fixed seed makes the random directions repeat from run to run; without it the picture
        // could not be compared with a stored one.
        ps->seed = 7;
        ps->play();
        ps->emit(60);
        ps->stop();
        w.camera({0, 2, -1}, {12, 0, 0})->clear = CameraClear::SolidColor;
      },
      30);  // half a second of fixed 1/60 s frames
}

// A strip lookup that swaps red and blue and lifts the shadows.
std::shared_ptr<Texture> swap_lut() {
  // The strip is 256 by 16 texels: 16 tiles side by side, one for each blue level, with red
  // running across a tile and green down the rows.
  const int n = 16;
  auto lut = Texture::create(n * n, n);
  std::vector<uint8_t> px(n * n * n * 4);
  for (int g = 0; g < n; ++g)
    for (int b = 0; b < n; ++b)
      for (int r = 0; r < n; ++r) {
        // For r = 1, g = 2, b = 3 the texel index is 2 * 256 + 3 * 16 + 1 = 561, which starts at
        // byte 2244.
        uint8_t* p = &px[(g * n * n + b * n + r) * 4];
        // Maps 0..15 onto 40..255: level 0 gives 40, level 7 gives 140 and level 15 gives 255, so
        // black turns into dark grey.
        auto lift = [&](int v) { return static_cast<uint8_t>(40 + v * (215.0f / (n - 1))); };
        // The red output takes the blue level and the blue output the red one. Full red (15, 0, 0)
        // becomes (40, 40, 255).
        p[0] = lift(b);
        p[1] = lift(g);
        p[2] = lift(r);
        p[3] = 255;
      }
  // A bare pointer carries no size, so the buffer has to hold all n * n * n texels of four bytes
  // each.
  lut->update(px.data());
  return lut;
}

TEST(GoldenScene, ColourGradingRemapsTheWholeScreen) {
  check_golden("colour_grading", [](RenderWorld& w) {
    street_with_boxes(w);
    // Set after street_with_boxes(), which would put the density back to 0.025.
    w.render->settings().fog_density = 0.01f;
    w.world.main_camera_object()->get_component<Camera>()->color_grading_lut = swap_lut();
  });
}

// A second camera draws a top view into a texture; the overlay shows it in a
// clipped corner frame over the main view.
TEST(GoldenScene, ARenderTargetShownThroughTheOverlay) {
  check_golden("render_target_overlay", [](RenderWorld& w) {
    street_with_boxes(w);
    w.render->settings().fog_density = 0.004f;
    auto target = Texture::create(96, 96);
    // Looks straight down from a height of 30, near the middle of the row of boxes, which spans z
    // 6 to 69.
    Camera* top = w.camera({0, 30, 35}, {90, 0, 0}, "MapCamera");
    top->render_target = target;
    top->orthographic = true;
    top->orthographic_size = 25;
    top->counts_for_visibility = false;
    top->clear = CameraClear::SolidColor;
    top->background = {0.1f, 0.1f, 0.1f, 1};
    top->depth = -1;
    // The UI refills the overlay every frame; so does this scene.
    struct Ui : Behaviour {
      ENGINE_COMPONENT(Ui)
      RenderSystem* rs = nullptr;
      std::shared_ptr<Texture> map;
      void on_frame() override {
        Overlay2D& o = rs->overlay();
        // The dark square is 104 pixels wide and the map 96, which leaves a border of 4 pixels on
        // each side and shows the 96x96 texture at its own size.
        o.add_quad({8, 8}, {112, 112}, {0, 0}, {1, 1}, {0, 0, 0, 0.6f}, nullptr);
        // The clip ends at y = 90 while the map quad reaches 108, so the last 18 rows of the map
        // are cut and the dark square shows there instead.
        o.set_clip({12, 12}, {108, 90});
        o.add_quad({12, 12}, {108, 108}, {0, 0}, {1, 1}, {1, 1, 1, 1}, map);
        // Lifts the clip again so that it does not cut quads added later.
        o.clear_clip();
      }
    };
    auto* ui = w.world.create_object("Ui")->add_component<Ui>();
    // Both fields are filled in before the first frame runs, since on_frame() uses rs without a
    // check.
    ui->rs = w.render;
    ui->map = target;
  });
}

}  // namespace
