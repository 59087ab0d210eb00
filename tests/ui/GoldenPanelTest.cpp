// A small panel with Latin and Persian text, an image and a half-filled bar,
// drawn offscreen at 320x180 and compared with tests/ui/golden/text_panel.png.
// Set BOULEVARD_UPDATE_GOLDEN=1 to rewrite the reference after a deliberate change of look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiText.h"
#include "tests/golden/GoldenCheck.h"
#include "tests/ui/PersianTexts.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

// Used both for the offscreen picture and for the canvas's reference resolution, so the two agree.
// The offsets and sizes below are in these canvas units.
constexpr int kWidth = 320, kHeight = 180;
const char* kReference = "tests/ui/golden/text_panel.png";

struct PanelWorld : test::UiWorld {
  engine::RenderSystem* render = nullptr;
  PanelWorld() {
    engine::RenderOptions o;
    o.headless = false;
    o.offscreen = true;
    o.width = kWidth;
    o.height = kHeight;
    // The base class has already installed input and UI by the time this constructor body runs,
    // which gives the order the renderer needs.
    render = engine::install_render(world, o);  // after the UI, which draws first
    SceneObject* cam = world.create_object("Main Camera");
    cam->set_tag("MainCamera");
    auto* c = cam->add_component<engine::Camera>();
    c->clear = engine::CameraClear::SolidColor;
    c->background = {0.2f, 0.25f, 0.3f, 1};
    // make_canvas set 1280 x 720. Left at that, the layout below would be scaled for a far larger
    // screen than this picture.
    canvas_object->get_component<engine::Canvas>()->reference_resolution = {kWidth, kHeight};

    // Centred, 300 x 160 in a 320 x 180 canvas, so 10 units of background show on every side.
    SceneObject* panel =
        make_rect(canvas_object, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 160});
    panel->add_component<engine::UiImage>()->color = {0.05f, 0.05f, 0.1f, 0.85f};
    text(panel, "Title", "Boulevard 0123", 20, {0, -8}, engine::TextAlign::UpperCenter,
         {1, 1, 1, 1});
    // Texts are picked by their place in the list: 0 is the death caption and 4 the "saved"
    // notice. Reordering that list changes this picture.
    text(panel, "Death", test::persian_texts().at(0), 22, {0, 28}, engine::TextAlign::MiddleCenter,
         {1, 0.3f, 0.3f, 1});
    text(panel, "Saved", test::persian_texts().at(4), 18, {0, -4}, engine::TextAlign::MiddleRight,
         {0.8f, 1, 0.8f, 1});
    // Anchor and pivot are both at the bottom centre, so the bar's lower edge sits 20 units above
    // the panel's and 50 units stay free on either side.
    SceneObject* bar = make_rect(panel, "Healthbar", {0.5f, 0}, {0.5f, 0}, {0, 20}, {200, 14});
    auto* fill = bar->add_component<engine::UiImage>();
    fill->color = {0.2f, 0.8f, 0.3f, 1};
    fill->fill_method = engine::FillMethod::Horizontal;
    // Half of the 200 unit bar is drawn, 100 units.
    fill->fill_amount = 0.5f;
  }
  // Every text gets the same 280 x 140 box, moved by the offset, and the alignment places the text
  // inside it. The title's box ends 70 - 8 = 62 units above the panel's centre, 18 below its top
  // edge.
  void text(SceneObject* parent, const std::string& name, const std::string& s, float size,
            Vec2 offset, engine::TextAlign align, engine::Color color) {
    SceneObject* o = make_rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, {280, 140});
    auto* t = o->add_component<engine::UiText>();
    t->text = s;
    t->font_size = size;
    t->alignment = align;
    t->color = color;
  }
};

TEST(UiGolden, PanelWithLatinAndPersianTextMatchesItsReference) {
  PanelWorld w;
  if (!w.render->gl_available()) GTEST_SKIP() << "no GL context can be made here";
  for (int i = 0; i < 2; ++i) w.world.tick(1.0f / 60);

  golden::check_against_reference(*w.render, "text_panel", kReference, 1.0, 0.003);
}

}  // namespace
