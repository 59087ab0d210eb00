/*
 * Sends pointer and named button events through whole frames of a small world and checks which
 * object reacts. UI controls carry probes that write to one shared journal, so a test compares who
 * was told, what, and in which order. The later tests add physics, a camera and boxes that count
 * taps, to show how a press reaches the world as well as the UI. Objects have to be in place
 * before the frame that delivers the event.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiText.h"
#include "tests/ui/UiFixture.h"

using engine::InputEventType;
using engine::SceneObject;
using engine::Vec2;
using test::PointerProbe;

namespace {

constexpr auto kPointerDown = InputEventType::PointerDown;
constexpr auto kPointerMove = InputEventType::PointerMove;
constexpr auto kPointerUp = InputEventType::PointerUp;

class Routing : public test::UiFixture {
 protected:
  // Shared by all probes of a test, so its order shows the order of delivery between controls as
  // well as within one.
  std::vector<std::string> journal;

  // A 200 x 200 square centred on the screen point (640, 360), listening.
  SceneObject* square(SceneObject* parent, const std::string& name, bool listening = true) {
    SceneObject* o = make_rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    o->add_component<engine::UiImage>();
    // Without a probe the square still has an image, so it can be hit but handles nothing itself.
    if (listening) {
      auto* p = o->add_component<PointerProbe>();
      p->journal = &journal;
      p->label = name;
    }
    return o;
  }
  // The centre of the 1280 x 720 screen, which is also the centre of every square.
  void press_centre() { tap({640, 360}); }
};

// Both squares cover the same area, so only their order under the canvas decides. Entries read
// label, event, pointer id.
TEST_F(Routing, LaterSiblingIsOnTopAndTakesThePress) {
  square(canvas_object, "Back");
  square(canvas_object, "Front");
  press_centre();
  EXPECT_EQ(journal, (std::vector<std::string>{"Front down 1", "Front up 1"}));
}

// The lower square is made last, so creation order alone would favour it. Sort order 5 against the
// default 0 decides.
TEST_F(Routing, CanvasWithHigherSortOrderIsOnTopWhateverItsCreationOrder) {
  SceneObject* top = make_canvas("Top", 5);
  square(top, "OnTop");
  square(canvas_object, "Below");
  press_centre();
  EXPECT_EQ(journal, (std::vector<std::string>{"OnTop down 1", "OnTop up 1"}));
}

TEST_F(Routing, PressOnAChildWithoutHandlersGoesToTheNearestAncestorThatHasSome) {
  SceneObject* button = square(canvas_object, "Button");
  SceneObject* label = make_rect(button, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
  // The text has to be a raycast target, or the press would land on the button directly and the
  // climb to the ancestor would go untested.
  label->add_component<engine::UiText>()->raycast_target = true;
  press_centre();
  EXPECT_EQ(journal, (std::vector<std::string>{"Button down 1", "Button up 1"}));
}

// The cover is a sibling, not a child, so the search for a handler upwards from it never meets the
// button. The press is still counted as over the UI.
TEST_F(Routing, ImageOverAControlSwallowsThePress) {
  square(canvas_object, "Button");
  square(canvas_object, "Cover", false);
  press_centre();
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(ui->pointer_over_ui(1));
}

TEST_F(Routing, GroupThatDoesNotBlockLetsPressesThroughAndALockedGroupSwallowsThem) {
  square(canvas_object, "Button");
  SceneObject* overlay = square(canvas_object, "Overlay");
  auto* group = overlay->add_component<engine::CanvasGroup>();
  // The overlay has a probe of its own. Its absence from the journal shows that the group hides it
  // from the press altogether.
  group->blocks_raycasts = false;
  press_centre();
  EXPECT_EQ(journal, (std::vector<std::string>{"Button down 1", "Button up 1"}));

  journal.clear();
  group->blocks_raycasts = true;
  // Now the overlay is hit again but may not react, and the press does not fall through to the
  // button either.
  group->interactable = false;
  press_centre();
  EXPECT_TRUE(journal.empty());
}

TEST_F(Routing, HiddenPanelsTakeNoPresses) {
  square(canvas_object, "Button");
  SceneObject* panel = square(canvas_object, "Panel");
  // The panel was made last and would win the press if it were active.
  panel->set_active(false);
  press_centre();
  EXPECT_EQ(journal, (std::vector<std::string>{"Button down 1", "Button up 1"}));
}

TEST_F(Routing, PressOutsideEveryControlReachesNoHandler) {
  square(canvas_object, "Button");
  tap({50, 50});
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(ui->pointer_over_ui(1));
}

// The square covers x 540..740 and y 260..460, so the move to (1200, 100) is well outside it. The
// press captures the pointer until its release, after which pressed_object gives null.
TEST_F(Routing, DragsAndTheReleaseGoToTheControlThatTookThePressWhereverThePointerGoes) {
  square(canvas_object, "Stick");
  frame({pointer(kPointerDown, 1, {640, 360})});
  EXPECT_EQ(ui->pressed_object(1)->name(), "Stick");
  frame({pointer(kPointerMove, 1, {1200, 100})});
  frame({pointer(kPointerUp, 1, {1200, 100})});
  EXPECT_EQ(journal, (std::vector<std::string>{"Stick down 1", "Stick drag 1", "Stick up 1"}));
  EXPECT_EQ(ui->pressed_object(1), nullptr);
}

TEST_F(Routing, TwoFingersOnTwoControlsAreRoutedApart) {
  // Covers x 0..300, y 420..720 on the screen. The right one covers x 980..1280 at the same
  // height.
  SceneObject* left = make_rect(canvas_object, "Left", {0, 0}, {0, 0}, {0, 0}, {300, 300});
  left->add_component<PointerProbe>()->journal = &journal;
  left->get_component<PointerProbe>()->label = "Left";
  SceneObject* right = make_rect(canvas_object, "Right", {1, 0}, {1, 0}, {0, 0}, {300, 300});
  right->add_component<PointerProbe>()->journal = &journal;
  right->get_component<PointerProbe>()->label = "Right";
  frame({pointer(kPointerDown, 1, {100, 600}), pointer(kPointerDown, 2, {1200, 600})});
  // The second finger moves in the same frame as the first lifts. Each event follows its own
  // pointer id, and the journal keeps the order in which they were queued.
  frame({pointer(kPointerMove, 2, {1150, 600}), pointer(kPointerUp, 1, {100, 600})});
  EXPECT_EQ(journal,
            (std::vector<std::string>{"Left down 1", "Right down 2", "Right drag 2", "Left up 1"}));
}

// A named event finds its control by object name, not by position, and the handler sees pointer id
// -1.
TEST_F(Routing, NamedPressFromAScriptReachesTheControlOfThatName) {
  square(canvas_object, "BtnJump");
  frame({named(InputEventType::ButtonPress, "BtnJump")});
  frame({named(InputEventType::ButtonRelease, "BtnJump")});
  EXPECT_EQ(journal, (std::vector<std::string>{"BtnJump down -1", "BtnJump up -1"}));
}

TEST_F(Routing, NamedPressOfAMissingControlIsLoggedWithItsName) {
  // Must exist before the frame runs, to catch what is logged during it.
  engine::LogCapture log;
  frame({named(InputEventType::ButtonPress, "BtnNowhere")});
  EXPECT_TRUE(log.contains("BtnNowhere"));
}

// ---- World taps -----------------------------------------------------------------------

class TapCounter : public engine::Behaviour {
  ENGINE_COMPONENT(TapCounter)
  int taps = 0;
  void on_tap() override { ++taps; }
};

class WorldTaps : public Routing {
 protected:
  engine::PhysicsWorld* physics = engine::install_physics(world);
  SceneObject* camera = make_camera();

  // Boxes placed along +z from the origin appear at the screen's centre for this camera.
  SceneObject* make_camera() {
    SceneObject* c = world.create_object("Main Camera");
    c->set_tag("MainCamera");
    c->add_component<engine::Camera>();
    return c;
  }
  TapCounter* box_ahead(float z, bool trigger = false) {
    SceneObject* o = world.create_object("Box");
    o->set_position({0, 0, z});
    auto* box = o->add_component<engine::BoxCollider>();
    box->set_trigger(trigger);
    return o->add_component<TapCounter>();
  }
};

// Both boxes lie on the same ray, at distances 5 and 10, and only the first one hit is told.
TEST_F(WorldTaps, PressTapsTheNearestColliderUnderThePointer) {
  TapCounter* near_box = box_ahead(5);
  TapCounter* far_box = box_ahead(10);
  frame({pointer(kPointerDown, 1, {640, 360})});
  EXPECT_EQ(near_box->taps, 1);
  EXPECT_EQ(far_box->taps, 0);
  frame({pointer(kPointerUp, 1, {640, 360})});
  EXPECT_EQ(near_box->taps, 1);  // taps fire on the press only
}

// Unlike stacked controls, UI and world do not compete: the journal gets its down and up, and the
// box its tap.
TEST_F(WorldTaps, PressOnAButtonStillTapsTheWorldBehindIt) {
  TapCounter* box = box_ahead(5);
  square(canvas_object, "Button");
  press_centre();
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(box->taps, 1);
}

TEST_F(WorldTaps, TriggersAreNotTappedAndDisabledBehavioursAre) {
  // The trigger stands in front, so the box behind it gets the tap only if the ray passes through
  // triggers.
  TapCounter* trigger = box_ahead(3, true);
  TapCounter* box = box_ahead(5);
  box->set_enabled(false);
  press_centre();
  EXPECT_EQ(trigger->taps, 0);
  EXPECT_EQ(box->taps, 1);
}

TEST_F(WorldTaps, PressesBesideTheColliderTapNothing) {
  TapCounter* box = box_ahead(5);
  tap({20, 20});
  EXPECT_EQ(box->taps, 0);
}

TEST_F(WorldTaps, SecondFingerPressTapsWhileTheFirstIsHeld) {
  TapCounter* box = box_ahead(5);
  // This finger lands in the lower left corner, beside the box, and is never lifted. The one tap
  // counted must therefore come from pointer 2.
  frame({pointer(kPointerDown, 1, {20, 700})});
  frame({pointer(kPointerDown, 2, {640, 360})});
  EXPECT_EQ(box->taps, 1);
}

}  // namespace
