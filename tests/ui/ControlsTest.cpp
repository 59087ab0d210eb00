/*
 * Checks buttons, sliders, toggles and the joystick from the finger to the game method they call.
 * The fixture puts a recording component on a game object and binds controls to its methods by
 * name; a test feeds input events frame by frame and then compares the recorded calls, in order,
 * or the control's own value. Canvas positions count up from the lower left, while pointer
 * positions count down from the top of a 720-pixel screen, so canvas y 100 is pointer y 620. A
 * press and its release go in separate frames where the state in between matters.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiToggle.h"
#include "tests/ui/UiFixture.h"

using engine::InputEventType;
using engine::MethodArg;
using engine::SceneObject;
using engine::UiButton;
using engine::UiJoystick;
using engine::UiSlider;
using engine::Vec2;

namespace {

constexpr auto kDown = InputEventType::PointerDown;
constexpr auto kMove = InputEventType::PointerMove;
constexpr auto kUp = InputEventType::PointerUp;

// Game-side methods the controls call by name.
class Controls : public engine::Behaviour {
  ENGINE_COMPONENT(Controls)
 public:
  std::vector<std::string> calls;
  // The names given here are the strings that bindings look up, so they must match the tests
  // letter for letter. Each handler turns its argument into text, and std::to_string writes a
  // float with six decimals: 1.5 is recorded as 1.500000.
  void list_methods(engine::MethodList& m) override {
    m.add("BtnPunchs",
          [this](const MethodArg& a) { note("BtnPunchs", std::to_string(engine::arg_int(a))); });
    m.add("Go", [this] { note("Go", ""); });
    m.add("Stop", [this] { note("Stop", ""); });
    m.add("SelectColor",
          [this](const MethodArg& a) { note("SelectColor", std::to_string(engine::arg_int(a))); });
    m.add("SetZoom",
          [this](const MethodArg& a) { note("SetZoom", std::to_string(engine::arg_float(a))); });
    m.add("SetName", [this](const MethodArg& a) { note("SetName", engine::arg_text(a)); });
    // Unlike the handlers above, this one takes nothing but a bool: std::get throws if the
    // argument holds another kind, so a toggle that sent a number would fail here.
    m.add("Music", [this](const MethodArg& a) { note("Music", std::get<bool>(a) ? "on" : "off"); });
  }
  // An empty argument leaves the bare method name, so "Go" is recorded without brackets. A method
  // called with an empty text looks the same in the list.
  void note(const std::string& m, const std::string& a) {
    calls.push_back(a.empty() ? m : m + "(" + a + ")");
  }
};

class ControlsFixture : public test::UiFixture {
 protected:
  // These initialisers run before SetUp and in the order written: the object must come first,
  // because the component is added to it.
  SceneObject* game = world.create_object("GameState");
  Controls* controls = game->add_component<Controls>();

  UiButton* button(const std::string& name, Vec2 position) {
    SceneObject* o = make_rect(canvas_object, name, {0, 0}, {0, 0}, position, {100, 100});
    o->add_component<engine::UiImage>();
    return o->add_component<UiButton>();
  }
  // The binding is just a target, a name and an argument; a wrong name shows only when the control
  // fires. With no argument given, a slider or toggle still passes its own new value.
  engine::UiCall call(const std::string& method, MethodArg arg = {}) {
    return {game, method, std::move(arg)};
  }
};

// The list is compared in order: press on the way down, then on the way up release before click.
// The finger lifts a little away from where it landed, which still counts as a click because it is
// on the button.
TEST_F(ControlsFixture, ButtonCallsItsPressReleaseAndClickMethodsWithTheirArguments) {
  UiButton* b = button("BtnPunch", {100, 100});  // screen x 50..150, y 570..670
  b->on_press = call("Go");
  b->on_release = call("Stop");
  b->on_click = call("BtnPunchs", 2);
  frame({pointer(kDown, 1, {100, 620})});
  EXPECT_TRUE(b->held());
  frame({pointer(kUp, 1, {110, 600})});
  EXPECT_FALSE(b->held());
  EXPECT_EQ(controls->calls, (std::vector<std::string>{"Go", "Stop", "BtnPunchs(2)"}));
}

// The release method runs wherever the finger lifts, so whatever a press began can be ended even
// after the finger slides off. Only the click needs the finger to be on the button still.
TEST_F(ControlsFixture, ReleaseAwayFromTheButtonIsNoClick) {
  UiButton* b = button("BtnPunch", {100, 100});
  b->on_release = call("Stop");
  b->on_click = call("BtnPunchs", 1);
  frame({pointer(kDown, 1, {100, 620})});
  frame({pointer(kMove, 1, {600, 300})});
  frame({pointer(kUp, 1, {600, 300})});
  EXPECT_EQ(controls->calls, (std::vector<std::string>{"Stop"}));
}

TEST_F(ControlsFixture, ArgumentsOfEveryKindReachTheMethod) {
  button("A", {100, 100})->on_click = call("SelectColor", 5);
  button("B", {300, 100})->on_click = call("SetZoom", 1.5f);
  // The std::string is spelled out because a bare literal is a pointer, which also converts to
  // bool; the argument has to arrive as text.
  button("C", {500, 100})->on_click = call("SetName", std::string("Slot 3"));
  for (const char* n : {"A", "B", "C"}) {
    // These events find the button by its object name and carry no position. It takes the pair,
    // press and release, to make a click.
    frame({named(InputEventType::ButtonPress, n)});
    frame({named(InputEventType::ButtonRelease, n)});
  }
  EXPECT_EQ(controls->calls,
            (std::vector<std::string>{"SelectColor(5)", "SetZoom(1.500000)", "SetName(Slot 3)"}));
}

TEST_F(ControlsFixture, ButtonThatIsNotInteractableCallsNothing) {
  UiButton* b = button("BtnPunch", {100, 100});
  b->on_click = call("BtnPunchs", 1);
  b->interactable = false;
  tap({100, 620});
  EXPECT_TRUE(controls->calls.empty());
}

TEST_F(ControlsFixture, MissingMethodOrDestroyedTargetIsLoggedAndNothingBreaks) {
  UiButton* b = button("BtnPunch", {100, 100});
  b->on_click = call("NoSuchMethod");
  // The capture starts after the binding is made, so the message it finds comes from the tap and
  // not from setting on_click.
  engine::LogCapture log;
  tap({100, 620});
  EXPECT_TRUE(log.contains("NoSuchMethod"));
  // The button outlives its target here and must notice that it is gone. From this point the
  // fixture's controls pointer is dead too, which is why the log is checked and not the list of
  // calls.
  world.destroy(game);
  world.tick(1.0f / 60);
  tap({100, 620});
  EXPECT_TRUE(log.contains("empty or destroyed"));
}

TEST_F(ControlsFixture, ButtonBindingsReadFromASceneFileCallTheNamedMethod) {
  // The loader makes components from their type names, so the test's own component has to be
  // registered before the text is read. The registry is a single shared instance, not part of this
  // test's world.
  engine::ComponentRegistry::instance().add<Controls>();
  const char* text = R"({"scene": "Menu", "objects": [
    {"name": "Target", "id": "t", "components": [{"type": "Controls"}]},
    {"name": "MenuCanvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
     "children": [{"name": "BtnLegs", "components": [
       {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [0, 0],
                                            "anchored_position": [100, 100], "size_delta": [100, 100]}},
       {"type": "UiImage"},
       {"type": "UiButton", "fields": {"on_click_target": {"ref": "t"},
                                       "on_click_method": "BtnPunchs", "on_click_argument": 6}}]}]}]})";
  auto result = engine::load_scene_text(world, text, "menu.json", world.active_scene());
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.warnings.empty());
  frame({named(InputEventType::ButtonPress, "BtnLegs")});
  frame({named(InputEventType::ButtonRelease, "BtnLegs")});
  // The fixture's GameState object carries a Controls as well, so the one from the file is looked
  // up through its own object: the call must land on the object that the reference "t" names.
  auto* target = world.find_by_name("Target")->get_component<Controls>();
  EXPECT_EQ(target->calls, (std::vector<std::string>{"BtnPunchs(6)"}));
}

// ---- Slider and toggle ----------------------------------------------------------------------

struct SliderCase {
  float min, max;
  // Rounds to the nearest whole number, with halves going to the even one: 0.37 of 0 to 10 is 3.7
  // and gives 4, while 0.25 is 2.5 and gives 2.
  bool whole;
  float at;  // fraction along the slider where the finger lands
  float value;
};

class SliderValues : public ControlsFixture, public ::testing::WithParamInterface<SliderCase> {};

// The value is min + (max - min) * fraction, held within the range: halfway from 50 to 300 is 175.
TEST_P(SliderValues, FingerAlongTheSliderPicksTheValueUnderIt) {
  const SliderCase& c = GetParam();
  // 400 units wide from screen x 100 to 500.
  SceneObject* o = make_rect(canvas_object, "Slider", {0, 0}, {0, 0}, {100, 100}, {400, 40});
  auto* s = o->add_component<UiSlider>();
  s->min_value = c.min;
  s->max_value = c.max;
  s->whole_numbers = c.whole;
  // Pressed in the middle, then dragged to the point (which may be beyond the track).
  frame({pointer(kDown, 1, {300, 620})});
  // The slider keeps following the finger that pressed it, even off the track: a fraction of -0.5
  // puts the finger at x -100, and the value stops at the minimum.
  frame({pointer(kMove, 1, {100 + 400 * c.at, 620})});
  EXPECT_NEAR(s->value(), c.value, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Values, SliderValues,
                         ::testing::Values(SliderCase{0, 1, false, 0.25f, 0.25f},
                                           SliderCase{50, 300, false, 0.5f, 175},
                                           SliderCase{0, 10, true, 0.37f, 4},
                                           SliderCase{0, 10, true, 0.25f, 2},  // 2.5 rounds to even
                                           SliderCase{0, 10, true, 0.35f, 4},  // 3.5 rounds to even
                                           SliderCase{0, 4, true, -0.5f, 0},   // left of the track
                                           SliderCase{0, 4, true, 1.5f, 4},    // right of it
                                           SliderCase{0, 1, false, 0.5f, 0.5f}));

// With 400 pixels for a range of 4, each 100 pixels is one step: x 150 is 50 / 100 = 0.5. Reports
// follow the rounded value, so small moves within one step stay silent.
TEST_F(ControlsFixture, SliderDragUpdatesTheValueAndReportsOnlyChanges) {
  SceneObject* o = make_rect(canvas_object, "Slider", {0, 0}, {0, 0}, {100, 100}, {400, 40});
  auto* s = o->add_component<UiSlider>();
  s->max_value = 4;
  s->whole_numbers = true;
  s->on_change = call("SetZoom");
  frame({pointer(kDown, 1, {150, 620})});  // 0.5 rounds to 0: no change
  frame({pointer(kMove, 1, {160, 620})});  // 0.6 rounds to 1
  frame({pointer(kMove, 1, {170, 620})});  // 0.7: still 1
  frame({pointer(kMove, 1, {500, 620})});  // 4
  frame({pointer(kUp, 1, {500, 620})});
  EXPECT_EQ(controls->calls, (std::vector<std::string>{"SetZoom(1.000000)", "SetZoom(4.000000)"}));
  // 99 is cut to the maximum of 4, which the slider already holds, so nothing is reported. The
  // quiet setter does change the value, to 2, but makes no call; the count therefore stays at two.
  s->set_value(99);
  EXPECT_EQ(s->value(), 4);
  s->set_value_quietly(2);
  EXPECT_EQ(controls->calls.size(), 2u);
}

// The value is never set here and no frame runs before it is read, yet it must not come out below
// the new minimum.
TEST_F(ControlsFixture, SliderValueStaysInsideARangeSetAfterIt) {
  auto* s = make_rect(canvas_object, "Zoom", {0, 0}, {0, 0}, {0, 0}, {100, 10})
                ->add_component<UiSlider>();
  s->min_value = 50;
  s->max_value = 300;
  EXPECT_EQ(s->value(), 50);
}

// The toggle starts off, so the first tap reports on. The bool comes from the toggle itself, as
// the binding has no argument.
TEST_F(ControlsFixture, ToggleFlipsOnEachClickAndReportsTheNewState) {
  SceneObject* o = make_rect(canvas_object, "MusicToggle", {0, 0}, {0, 0}, {100, 100}, {100, 40});
  auto* t = o->add_component<engine::UiToggle>();
  t->on_change = call("Music");
  tap({100, 620});
  EXPECT_TRUE(t->is_on());
  tap({100, 620});
  EXPECT_FALSE(t->is_on());
  EXPECT_EQ(controls->calls, (std::vector<std::string>{"Music(on)", "Music(off)"}));
}

// ---- Joystick -----------------------------------------------------------------------------------

class Joystick : public ControlsFixture {
 protected:
  // 200 x 200 at the lower left with its pivot in the corner: screen x 0..200, y 520..720.
  UiJoystick* stick = make_stick({0, 0});
  // Placing the pivot at pivot * 200 keeps the rectangle on the same screen area for any pivot:
  // with (1, 1) it hangs from canvas point (200, 200) back to the corner. The knob is the stick's
  // first child, anchored to its centre, and the drag test relies on both.
  UiJoystick* make_stick(Vec2 pivot) {
    SceneObject* o = make_rect(canvas_object, "MoveJoy", {0, 0}, pivot, pivot * 200.0f, {200, 200});
    o->add_component<engine::UiImage>();
    make_rect(o, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
    return o->add_component<UiJoystick>();
  }
};

struct StickCase {
  Vec2 screen;
  Vec2 value;
};

class JoystickRange : public Joystick, public ::testing::WithParamInterface<StickCase> {};

// Output is the distance from the centre (100, 620) over the half size of 100, with y turned round
// so that up is positive: (150, 570) gives (0.5, 0.5). Points right on the edge must count as
// inside, or the full-tilt cases would press nothing.
TEST_P(JoystickRange, OutputSpansMinusOneToOneOverTheRectangle) {
  // Both passes describe the same rectangle with another pivot, so the output must be the same;
  // measuring from the pivot instead of the centre would fail one of them.
  for (Vec2 pivot : {Vec2(0, 0), Vec2(1, 1)}) {
    auto* rt = stick->object().get_component<engine::RectTransform>();
    rt->pivot = pivot;
    rt->anchored_position = pivot * 200.0f;
    frame({pointer(kDown, 1, GetParam().screen)});
    EXPECT_NEAR(stick->value().x, GetParam().value.x, 1e-4f) << "pivot " << pivot.x;
    EXPECT_NEAR(stick->value().y, GetParam().value.y, 1e-4f) << "pivot " << pivot.x;
    // Letting go returns the stick to zero and also frees the finger for the second pass, which
    // presses with the same id.
    frame({pointer(kUp, 1, GetParam().screen)});
    EXPECT_EQ(stick->value(), Vec2(0, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Points, JoystickRange,
    ::testing::Values(StickCase{{100, 620}, {0, 0}}, StickCase{{200, 620}, {1, 0}},
                      StickCase{{0, 620}, {-1, 0}}, StickCase{{100, 520}, {0, 1}},  // top edge: up
                      StickCase{{100, 720}, {0, -1}}, StickCase{{150, 570}, {0.5f, 0.5f}},
                      // A corner is cut to the unit circle.
                      StickCase{{200, 520}, {0.70710678f, 0.70710678f}}));

TEST_F(Joystick, DragBeyondTheRectangleStaysAtFullTiltAndMovesTheKnob) {
  frame({pointer(kDown, 1, {100, 620})});
  frame({pointer(kMove, 1, {900, 620})});
  EXPECT_NEAR(stick->value().x, 1, 1e-5f);
  EXPECT_TRUE(stick->held());
  auto* knob = stick->object().child(0)->get_component<engine::RectTransform>();
  // At full tilt the knob's centre moves a third of the stick's width, 200 / 3 or about 66.7
  // units, however far beyond the rectangle the finger is.
  EXPECT_NEAR(knob->anchored_position.x, 200.0f / 3, 1e-3f);
  frame({pointer(kUp, 1, {900, 620})});
  EXPECT_EQ(knob->anchored_position, Vec2(0, 0));
  EXPECT_FALSE(stick->held());
}

// Each finger belongs to what it landed on. The second one comes down and moves while the first
// holds the stick, and neither its drag nor its release may change the stick.
TEST_F(Joystick, HeldStickIgnoresASecondFingerDraggingTheCamera) {
  frame({pointer(kDown, 1, {150, 620})});
  frame({pointer(kDown, 2, {900, 200}), pointer(kMove, 1, {150, 570})});
  frame({pointer(kMove, 2, {1000, 200})});
  EXPECT_NEAR(stick->value().x, 0.5f, 1e-4f);
  EXPECT_NEAR(stick->value().y, 0.5f, 1e-4f);
  // The stick's finger does not count as the primary pointer, although it came down first;
  // otherwise steering would turn the camera. The free finger moved from x 900 to 1000, hence the
  // 100 in the axis below.
  EXPECT_EQ(input->primary()->id, 2);
  EXPECT_FLOAT_EQ(input->axis("Mouse X"), 100 * input->pointer_axis_scale);
  EXPECT_EQ(ui->pressed_object(2), nullptr);  // the camera finger is on no control
  frame({pointer(kUp, 2, {1000, 200})});
  EXPECT_TRUE(stick->held());
  frame({pointer(kUp, 1, {150, 570})});
  EXPECT_FALSE(stick->held());
}

// A scripted stick has no finger to lift: it stays held at the last value sent, and sending (0, 0)
// is what lets it go.
TEST_F(Joystick, ScriptedJoystickByNameHoldsTheValueAndLetsGoAtZero) {
  frame({named(InputEventType::Joystick, "MoveJoy", {0.5f, -0.25f})});
  EXPECT_TRUE(stick->held());
  EXPECT_NEAR(stick->value().x, 0.5f, 1e-4f);
  EXPECT_NEAR(stick->value().y, -0.25f, 1e-4f);
  frame({named(InputEventType::Joystick, "MoveJoy", {-1, 0})});
  EXPECT_NEAR(stick->value().x, -1, 1e-4f);
  frame({named(InputEventType::Joystick, "MoveJoy", {0, 0})});
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->value(), Vec2(0, 0));
}

}  // namespace
