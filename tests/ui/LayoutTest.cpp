#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"

using engine::RectTransform;
using engine::UiRect;
using engine::Vec2;

namespace {

class Layout : public test::UiFixture {
 protected:
  RectTransform* corner_button() {
    // Bottom right corner, 20 units in from both edges, 100 x 50.
    return make_rect(canvas_object, "Corner", {1, 0}, {1, 0}, {-20, 20}, {100, 50})
        ->get_component<RectTransform>();
  }
  RectTransform* inset_panel() {
    auto* rt = make_rect(canvas_object, "Panel", {0, 0}, {0.5f, 0.5f}, {0, 0}, {-40, -40})
                   ->get_component<RectTransform>();
    rt->anchor_max = {1, 1};  // stretched over the canvas, 20 units in on every side
    return rt;
  }
};

struct ScreenCase {
  int width, height;
  float match;
  UiRect corner;  // expected screen rectangles, pixels from the top left
  UiRect panel;
};

class LayoutOnScreens : public Layout, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LayoutOnScreens, ControlsKeepTheirAnchoredPlaceAndScaleWithTheScreen) {
  const ScreenCase& c = GetParam();
  world.screen().width = c.width;
  world.screen().height = c.height;
  canvas_object->get_component<engine::Canvas>()->match_width_or_height = c.match;
  UiRect corner = corner_button()->screen_rect();
  UiRect panel = inset_panel()->screen_rect();
  for (auto [got, want] : {std::pair{corner, c.corner}, std::pair{panel, c.panel}}) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-3f);
    EXPECT_NEAR(got.min.y, want.min.y, 1e-3f);
    EXPECT_NEAR(got.max.x, want.max.x, 1e-3f);
    EXPECT_NEAR(got.max.y, want.max.y, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutOnScreens,
    ::testing::Values(
        // The reference screen: one unit is one pixel.
        ScreenCase{1280, 720, 0.5f, {{1160, 650}, {1260, 700}}, {{20, 20}, {1260, 700}}},
        // Twice the size: everything doubles.
        ScreenCase{2560, 1440, 0.5f, {{2320, 1300}, {2520, 1400}}, {{40, 40}, {2520, 1400}}},
        // A wider phone scaled by width: 1.5 pixels a unit, the canvas is 1280 x 480 units.
        ScreenCase{1920, 720, 0, {{1740, 615}, {1890, 690}}, {{30, 30}, {1890, 690}}},
        // The same phone scaled by height: 1 pixel a unit, the canvas is 1920 x 720 units.
        ScreenCase{1920, 720, 1, {{1800, 650}, {1900, 700}}, {{20, 20}, {1900, 700}}}));

TEST_F(Layout, BlendedMatchScalesBetweenWidthAndHeight) {
  world.screen().width = 1920;
  world.screen().height = 720;
  auto* canvas = canvas_object->get_component<engine::Canvas>();
  canvas->match_width_or_height = 0.5f;
  EXPECT_NEAR(canvas->scale_factor(world.screen()), std::sqrt(1.5f), 1e-5f);
}

TEST_F(Layout, ChildrenLayOutInsideTheirParentsRectangle) {
  auto* panel = make_rect(canvas_object, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 100});
  auto* child = make_rect(panel, "Child", {0, 1}, {0, 1}, {10, -10}, {50, 20});
  UiRect r = child->get_component<RectTransform>()->canvas_rect();
  // The panel spans x 640..840, y 310..410 in canvas units.
  EXPECT_EQ(r.min, Vec2(650, 380));
  EXPECT_EQ(r.max, Vec2(700, 400));
}

struct LocalCase {
  Vec2 pivot;
  Vec2 screen_point;
  Vec2 local;
};

class LocalPoints : public Layout, public ::testing::WithParamInterface<LocalCase> {};

TEST_P(LocalPoints, ScreenPointsBecomePointsRelativeToThePivotWithYUp) {
  // A 200 x 100 rectangle whose lower left corner sits at canvas (100, 50): screen
  // x 100..300, y 570..670 whatever the pivot.
  Vec2 pivot = GetParam().pivot;
  auto* o = make_rect(canvas_object, "Stick", {0, 0}, pivot, Vec2(100, 50) + pivot * Vec2(200, 100),
                      {200, 100});
  Vec2 local;
  ASSERT_TRUE(
      o->get_component<RectTransform>()->screen_to_local_point(GetParam().screen_point, local));
  EXPECT_NEAR(local.x, GetParam().local.x, 1e-3f);
  EXPECT_NEAR(local.y, GetParam().local.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Pivots, LocalPoints,
                         ::testing::Values(LocalCase{{0, 0}, {100, 670}, {0, 0}},
                                           LocalCase{{0, 0}, {300, 570}, {200, 100}},
                                           LocalCase{{1, 1}, {300, 570}, {0, 0}},
                                           LocalCase{{1, 1}, {100, 670}, {-200, -100}},
                                           LocalCase{{0.5f, 0.5f}, {150, 600}, {-50, 20}},
                                           LocalCase{{0, 0}, {400, 700}, {300, -30}}));

TEST_F(Layout, ObjectOutsideAnyCanvasHasNoLocalPoint) {
  auto* loose = world.create_object("Loose")->add_component<RectTransform>();
  Vec2 local;
  EXPECT_FALSE(loose->screen_to_local_point({10, 10}, local));
  EXPECT_EQ(loose->size(), Vec2(0, 0));
}

}  // namespace
