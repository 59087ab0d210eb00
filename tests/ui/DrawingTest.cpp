/*
 * Checks what the UI puts on the screen, from text decoding and glyphs to the quads of a whole
 * frame. A test builds objects on a canvas, runs a frame and compares the resulting quads, in
 * drawing order, with pixel positions on a 1280 by 720 screen. Where a position depends on the
 * lettering, the expected value is worked out from the default font instead of being fixed. The
 * order of objects is also checked directly, without looking at quads.
 */
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "tests/ui/PersianTexts.h"
#include "tests/ui/UiFixture.h"

using engine::Overlay2D;
using engine::SceneObject;
using engine::UiImage;
using engine::UiText;
using engine::Vec2;

namespace {

class Drawing : public test::UiFixture {
 protected:
  // Every call runs a whole frame, so a change to a control shows only in the next call. The
  // reference points into the UI's latest overlay: don't go on using an earlier one after calling
  // this again.
  const std::vector<Overlay2D::Quad>& drawn() {
    world.tick(1.0f / 60);
    return ui->last_overlay().quads();
  }
  // The box is centred on the screen and spans x 140 to 1140. Tests that ask the font for widths
  // or glyphs must use the same size, 32, or their expected values won't fit what is drawn.
  UiText* text_box(const std::string& text,
                   engine::TextAlign align = engine::TextAlign::UpperLeft) {
    SceneObject* o =
        make_rect(canvas_object, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 200});
    auto* t = o->add_component<UiText>();
    t->text = text;
    t->font_size = 32;
    t->alignment = align;
    return t;
  }
};

TEST(FontText, Utf8DecodesToCodePointsAndBrokenBytesBecomeReplacementCharacters) {
  EXPECT_EQ(engine::utf8_to_code_points("A\xD8\xB4\xEF\xBB\xA6"),
            (std::u32string{U'A', 0x0634, 0xFEE6}));
  // The literal is split because a hex escape takes in every hex digit after it, and "a" is one.
  // The first byte can never begin a character and the last begins one that the text cuts off;
  // each gives one U+FFFD, and the letter between them survives.
  EXPECT_EQ(engine::utf8_to_code_points("\xFF"
                                        "a\xC3"),
            (std::u32string{0xFFFD, U'a', 0xFFFD}));
}

TEST(FontText, EveryPersianTextOfTheGameIsCoveredByTheDefaultFont) {
  auto font = engine::Font::default_font();
  ASSERT_NE(font, nullptr);
  const auto& texts = test::persian_texts();
  for (const std::string& t : texts)
    for (char32_t cp : engine::utf8_to_code_points(t))
      EXPECT_TRUE(font->glyph(cp, 24).in_font) << "U+" << std::hex << uint32_t(cp);
}

// Loading reports failure by a null pointer and a log line with the path, not by throwing, so
// callers have to check the result.
TEST(FontText, MissingFontFileIsReportedAndGivesNoFont) {
  engine::LogCapture log;
  EXPECT_EQ(engine::Font::load("/nonexistent/font.ttf"), nullptr);
  EXPECT_TRUE(log.contains("/nonexistent/font.ttf"));
}

TEST_F(Drawing, ImageIsOneQuadOverItsRectangleAndFillCutsIt) {
  SceneObject* o = make_rect(canvas_object, "Healthbar", {0, 0}, {0, 0}, {100, 100}, {200, 20});
  auto* img = o->add_component<UiImage>();
  img->color = {1, 0, 0, 1};
  img->fill_method = engine::FillMethod::Horizontal;
  img->fill_amount = 0.25f;
  ASSERT_EQ(drawn().size(), 1u);
  const Overlay2D::Quad& q = drawn()[0];
  // The bar spans screen x 100..300, y 600..620; a quarter of it shows.
  EXPECT_EQ(q.min_px, Vec2(100, 600));
  EXPECT_EQ(q.max_px, Vec2(150, 620));
  // The texture is cut along with the quad: 0.25 of 200 pixels leaves 50, showing the first
  // quarter of the image and not the whole image squeezed.
  EXPECT_EQ(q.uv_max, Vec2(0.25f, 1));
  EXPECT_EQ(q.color, engine::Color(1, 0, 0, 1));
}

TEST_F(Drawing, SliderWithAKnobDrawsAThinTrackItsFillAndTheKnobAtTheValue) {
  SceneObject* o = make_rect(canvas_object, "Volume", {0, 0}, {0, 0}, {100, 100}, {200, 30});
  auto* s = o->add_component<engine::UiSlider>();
  s->set_value_quietly(0.5f);
  ASSERT_EQ(drawn().size(), 2u) << "without a knob: the track and the fill, full height";
  EXPECT_EQ(drawn()[0].min_px, Vec2(100, 590));
  // A handle width above zero is what brings in the knob, and with it the thin track: a third of
  // the 30-pixel height is 10, from y 600 to 610.
  s->handle_width = 10;
  s->handle_color = {0, 1, 0, 1};
  const auto& q = drawn();
  ASSERT_EQ(q.size(), 3u);
  // The slider spans screen x 100..300, y 590..620: the track is its middle third.
  EXPECT_EQ(q[0].min_px, Vec2(100, 600));
  EXPECT_EQ(q[0].max_px, Vec2(300, 610));
  EXPECT_EQ(q[1].max_px, Vec2(200, 610)) << "filled to the value";
  // Half of 200 from x 100 is 200, and half the knob's width of 10 on each side gives 195 to 205.
  EXPECT_EQ(q[2].min_px, Vec2(195, 590)) << "the knob centred on the value, full height";
  EXPECT_EQ(q[2].max_px, Vec2(205, 620));
  EXPECT_EQ(q[2].color, engine::Color(0, 1, 0, 1));
  s->set_value_quietly(1);
  // Centred on the value, the knob would reach 305; it is moved back so that its right edge stops
  // at the slider's own.
  EXPECT_EQ(drawn()[2].max_px.x, 300) << "kept inside the control at the end";
}

// The panel has no image of its own, so the icon gives the only quad, with alpha 0.8 * 0.5 = 0.4.
// Switching off the panel takes the icon with it, though the icon itself is still active.
TEST_F(Drawing, GroupAlphaFadesEverythingBelowAndHiddenPanelsDrawNothing) {
  SceneObject* panel =
      make_rect(canvas_object, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  panel->add_component<engine::CanvasGroup>()->alpha = 0.5f;
  SceneObject* child = make_rect(panel, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
  child->add_component<UiImage>()->color = {1, 1, 1, 0.8f};
  ASSERT_EQ(drawn().size(), 1u);
  EXPECT_FLOAT_EQ(drawn()[0].color.a, 0.4f);
  panel->set_active(false);
  EXPECT_TRUE(drawn().empty());
}

TEST_F(Drawing, LaterSiblingsAndHigherCanvasesDrawLater) {
  // This canvas is made before the images on the other one but has the higher order, so being
  // drawn last shows that order decides between canvases, while siblings follow the order they
  // were added.
  SceneObject* top = make_canvas("Top", 1);
  make_rect(top, "C", {0, 0}, {0, 0}, {0, 0}, {10, 10})->add_component<UiImage>();
  make_rect(canvas_object, "A", {0, 0}, {0, 0}, {0, 0}, {10, 10})->add_component<UiImage>();
  make_rect(canvas_object, "B", {0, 0}, {0, 0}, {0, 0}, {10, 10})->add_component<UiImage>();
  std::vector<std::string> names;
  for (SceneObject* o : ui->draw_order(world)) names.push_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "A", "B", "Top", "C"}));
}

// This test builds its own world because one canvas has to exist before install_ui runs. The UI
// must pick up that one as well as those added later.
TEST(DrawingCanvases, ACanvasMadeBeforeTheUiExistedIsDrawnAndADestroyedOneIsNot) {
  engine::World world;
  auto make = [&](const char* name) {
    SceneObject* o = world.create_object(name);
    o->add_component<engine::Canvas>();
    o->add_component<engine::RectTransform>();
    return o;
  };
  make("Early");
  engine::UiSystem* ui = engine::install_ui(world);
  SceneObject* late = make("Late");
  std::vector<std::string> names;
  for (SceneObject* o : ui->draw_order(world)) names.push_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Early", "Late"}));
  world.destroy(late);
  // A frame runs after the destroy so that the canvas is gone before the order is asked for again.
  world.tick(0.02f);
  names.clear();
  for (SceneObject* o : ui->draw_order(world)) names.push_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Early"}));
}

TEST_F(Drawing, PersianTextIsDrawnGlyphByGlyphLeftToRightAsStored) {
  // "saved", with a space at each end: five letters in presentation forms.
  const std::string saved = test::persian_texts().at(4);
  text_box(saved);
  std::u32string cps = engine::utf8_to_code_points(saved);
  auto font = engine::Font::default_font();
  std::vector<const engine::Font::Glyph*> expected;
  // Glyphs without a bitmap, such as the spaces at both ends, give no quad and are left out. The
  // pointers are kept while more glyphs are fetched, so the font must not move those it has
  // already made.
  for (char32_t cp : cps)
    if (font->glyph(cp, 32).size.x > 0) expected.push_back(&font->glyph(cp, 32));
  const auto& quads = drawn();
  ASSERT_EQ(quads.size(), expected.size());
  for (size_t i = 0; i < quads.size(); ++i) {
    EXPECT_EQ(quads[i].texture, font->atlas());
    // The place in the atlas identifies the glyph. The stored text already has its letter shapes
    // and screen order, so shaping or reversing it again while drawing would fail here.
    EXPECT_EQ(quads[i].uv_min, expected[i]->uv_min) << "glyph " << i << " is not the stored one";
    if (i > 0) {
      EXPECT_GT(quads[i].min_px.x, quads[i - 1].min_px.x);
    }
  }
}

struct AlignCase {
  engine::TextAlign align;
  // Only the left-aligned case uses this as a position. A negative value means the line ends at
  // the box's right edge, and the centred case ignores it, since both starts depend on the
  // measured width.
  float expected_left;  // pixels
};

class TextAlignment : public Drawing, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, LineSitsAtTheLeftCentreOrRightOfItsBox) {
  text_box("Boulevard", GetParam().align);
  auto font = engine::Font::default_font();
  float width = font->measure(engine::utf8_to_code_points("Boulevard"), 32);
  const auto& quads = drawn();
  ASSERT_FALSE(quads.empty());
  // The box spans x 140..1140; the first glyph's bitmap starts near the pen.
  float left = GetParam().expected_left < 0 ? 1140 - width : GetParam().expected_left;
  if (GetParam().align == engine::TextAlign::MiddleCenter) left = 640 - width / 2;
  // The four pixels allow for the gap between the pen and the first letter's bitmap. Only the
  // horizontal place is checked, not the vertical part of the alignment.
  EXPECT_NEAR(quads.front().min_px.x, left, 4);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignment,
                         ::testing::Values(AlignCase{engine::TextAlign::UpperLeft, 140},
                                           AlignCase{engine::TextAlign::MiddleCenter, 0},
                                           AlignCase{engine::TextAlign::LowerRight, -1}));

// The same letter on both lines makes its offsets within the line cancel out, so the distance
// between the quads is the line height itself. The line break gives no quad.
TEST_F(Drawing, LinesStackDownwardsOneLineHeightApart) {
  text_box("I\nI");
  const auto& quads = drawn();
  ASSERT_EQ(quads.size(), 2u);
  float line = engine::Font::default_font()->line_height(32);
  EXPECT_NEAR(quads[1].min_px.y - quads[0].min_px.y, line, 1);
  EXPECT_NEAR(quads[0].min_px.x, quads[1].min_px.x, 0.01f);
}

}  // namespace
