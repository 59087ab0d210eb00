/*
 * Checks that a player can move, resize and fade an on-screen control, and that the choices
 * outlast the run. A test builds a world over a settings folder, changes the control, destroys
 * that world and builds another over the same folder to see what was stored. The control works on
 * the rectangle of its own object, so most results are read from there. Editing by dragging goes
 * through the same pointer events as play.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Settings.h"
#include "engine/ui/AdjustableControl.h"
#include "engine/ui/UiButton.h"
#include "tests/ui/UiFixture.h"

using engine::AdjustableControl;
using engine::InputEventType;
using engine::SceneObject;
using engine::Vec2;

namespace {

// Each test gets its own settings folder.
class TouchLayout : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests apart, even when several processes run at once.
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("boulevard_touch_" + std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                        .string();
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // One run of the game: a world with stored settings, input, UI and a jump button.
  struct Run : test::UiWorld {
    explicit Run(const std::string& dir) {
      // Settings must be in the world before the control is added: the stored layout is expected
      // in the rectangle as soon as this constructor ends, before any tick.
      world.add_system(std::make_unique<engine::Settings>(dir));
      // Anchored to the bottom right corner with a central pivot, so the button's centre is 100
      // units in from both edges.
      SceneObject* o =
          make_rect(canvas_object, "BtnJump", {1, 0}, {0.5f, 0.5f}, {-100, 100}, {80, 80});
      o->add_component<engine::UiImage>();
      button = o->add_component<engine::UiButton>();
      control = o->add_component<AdjustableControl>();
    }
    engine::UiButton* button;
    AdjustableControl* control;
    engine::RectTransform* rect() {
      return control->object().get_component<engine::RectTransform>();
    }
  };
};

TEST_F(TouchLayout, PlaceSizeAndOpacityChosenByThePlayerComeBackInTheNextRun) {
  {
    // The inner block ends this run before the second one opens the folder.
    Run first(dir);
    first.control->set_position({-300, 150});
    first.control->set_scale(1.5f);
    first.control->set_opacity(0.4f);
    // Scale multiplies the made size: 80 x 1.5 = 120.
    EXPECT_EQ(first.rect()->size_delta, Vec2(120, 120));
  }
  Run second(dir);
  EXPECT_EQ(second.rect()->anchored_position, Vec2(-300, 150));
  EXPECT_EQ(second.rect()->size_delta, Vec2(120, 120));
  EXPECT_FLOAT_EQ(second.control->opacity(), 0.4f);
  // The overlay is built during a tick, so there is no quad to inspect before this.
  second.world.tick(1.0f / 60);
  ASSERT_EQ(second.ui->last_overlay().quads().size(), 1u);
  EXPECT_FLOAT_EQ(second.ui->last_overlay().quads()[0].color.a, 0.4f);
}

TEST_F(TouchLayout, ResetRestoresTheMadeLayoutAndForgetsTheStoredOne) {
  {
    Run first(dir);
    first.control->set_position({-300, 150});
    first.control->set_scale(2);
    // Has to undo both the change in this run and what was stored, which the second run confirms.
    first.control->reset();
    EXPECT_EQ(first.rect()->anchored_position, Vec2(-100, 100));
    EXPECT_EQ(first.rect()->size_delta, Vec2(80, 80));
  }
  Run second(dir);
  EXPECT_EQ(second.rect()->anchored_position, Vec2(-100, 100));
  EXPECT_EQ(second.control->scale(), 1);
}

TEST_F(TouchLayout, OutOfRangeChoicesAreKeptWithinLimits) {
  Run run(dir);
  // Values are clamped, not refused: 100 becomes 4, and an opacity of 0 becomes 0.05.
  run.control->set_scale(100);
  run.control->set_opacity(0);
  EXPECT_EQ(run.control->scale(), 4);
  EXPECT_FLOAT_EQ(run.control->opacity(), 0.05f);  // never lost from sight
}

TEST_F(TouchLayout, WhileEditingADragMovesTheControlInsteadOfPressingIt) {
  Vec2 start;
  {
    Run run(dir);
    run.ui->set_layout_editing(true);
    // On this screen one unit is one pixel: 1280 - 100 = 1180 and 720 - 100 = 620.
    start = run.rect()->screen_rect().center();  // (1180, 620)
    run.frame({run.pointer(InputEventType::PointerDown, 1, start)});
    EXPECT_FALSE(run.button->held());
    run.frame({run.pointer(InputEventType::PointerMove, 1, start + Vec2(-200, -50))});
    run.frame({run.pointer(InputEventType::PointerUp, 1, start + Vec2(-200, -50))});
    // Moving 50 pixels up the screen lowers screen y but raises canvas y: 100 + 50 = 150, and -100
    // - 200 = -300.
    EXPECT_EQ(run.rect()->anchored_position, Vec2(-300, 150));  // y up in canvas units
    run.ui->set_layout_editing(false);
    // With editing off, a press at the new place works the button again, so the area that takes
    // presses moved with the picture.
    run.frame({run.pointer(InputEventType::PointerDown, 1, start + Vec2(-200, -50))});
    EXPECT_TRUE(run.button->held());
  }
  // Nothing saved the layout explicitly; the drag alone must have stored it.
  Run next(dir);
  EXPECT_EQ(next.rect()->anchored_position, Vec2(-300, 150));
}

// This world has no Settings system, so the control must do its work without one.
TEST(TouchLayoutWithoutSettings, ChangesApplyForTheRunOnly) {
  test::UiWorld run;
  SceneObject* o = run.world.create_object("Knob", run.canvas_object);
  o->add_component<engine::RectTransform>()->size_delta = {50, 50};
  auto* c = o->add_component<AdjustableControl>();
  c->set_scale(2);
  c->set_position({10, 20});
  EXPECT_EQ(o->get_component<engine::RectTransform>()->size_delta, Vec2(100, 100));
  EXPECT_EQ(c->position(), Vec2(10, 20));
}

}  // namespace
