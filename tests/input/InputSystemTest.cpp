/*
 * Checks the input state that a game reads in each frame. Events are queued first, a world tick
 * applies them, and the queries then describe that one frame, so every test feeds, ticks and reads
 * in that order. Edges, deltas and wheel clicks last for a single frame, while held keys and the
 * last primary position carry over to the next. The fixture gives each test a fresh world; the SDL
 * test builds its own, because it needs a screen size and real SDL events.
 */
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using engine::InputEvent;
using engine::InputEventType;
using engine::InputSystem;
using engine::Key;
using engine::Vec2;

namespace {

// Leaves the event's frame number at its default, since queued events are meant for the next tick.
InputEvent key(InputEventType t, Key k) {
  InputEvent e;
  e.type = t;
  e.key = k;
  return e;
}
InputEvent finger(InputEventType t, int id, float x, float y) {
  InputEvent e;
  e.type = t;
  e.pointer = id;
  e.position = {x, y};
  return e;
}
constexpr auto kDown = InputEventType::PointerDown;
constexpr auto kMove = InputEventType::PointerMove;
constexpr auto kUp = InputEventType::PointerUp;

// A world with only the input system; frame() queues events and runs one frame.
class InputFixture : public ::testing::Test {
 protected:
  // Must stay declared before input: members are initialised in order of declaration, and
  // install_input() needs a finished world.
  engine::World world;
  InputSystem* input = engine::install_input(world, {});

  // Runs exactly one tick however many events are given. Without arguments it is a frame in which
  // nothing happens, which is how the tests see edges expire.
  void frame(std::vector<InputEvent> events = {}) {
    for (auto& e : events) input->queue(e);
    world.tick(1.0f / 60);
  }
};

TEST_F(InputFixture, KeyIsPressedOnItsFirstFrameHeldWhileDownAndReleasedOnTheFrameItLifts) {
  frame({key(InputEventType::KeyDown, Key::W)});
  EXPECT_TRUE(input->key_pressed(Key::W));
  EXPECT_TRUE(input->key_held(Key::W));
  EXPECT_FALSE(input->key_released(Key::W));

  frame();
  EXPECT_FALSE(input->key_pressed(Key::W));
  EXPECT_TRUE(input->key_held(Key::W));

  frame({key(InputEventType::KeyUp, Key::W)});
  EXPECT_FALSE(input->key_held(Key::W));
  EXPECT_TRUE(input->key_released(Key::W));

  frame();
  EXPECT_FALSE(input->key_released(Key::W));
  EXPECT_FALSE(input->key_held(Key::W));
}

TEST_F(InputFixture, KeyTappedWithinOneFrameShowsBothEdgesAndEndsUp) {
  // Edges are stored apart from the held state. If they were worked out by comparing the held
  // state of two frames, a quick tap would cancel itself out and be lost.
  frame({key(InputEventType::KeyDown, Key::Tab), key(InputEventType::KeyUp, Key::Tab)});
  EXPECT_TRUE(input->key_pressed(Key::Tab));
  EXPECT_TRUE(input->key_released(Key::Tab));
  EXPECT_FALSE(input->key_held(Key::Tab));
}

TEST_F(InputFixture, RepeatedKeyDownWhileHeldIsNotANewPress) {
  frame({key(InputEventType::KeyDown, Key::R)});
  frame({key(InputEventType::KeyDown, Key::R)});
  EXPECT_FALSE(input->key_pressed(Key::R));
  EXPECT_TRUE(input->key_held(Key::R));
  // The repeat is left out of the frame's event list too, not just out of key_pressed().
  EXPECT_TRUE(input->frame_events().empty());
}

// Keys held together and the axis values they should give.
struct AxisCase {
  std::vector<Key> held;
  float horizontal, vertical;
};

// InputFixture is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class KeyAxes : public InputFixture, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(KeyAxes, HorizontalAndVerticalFollowTheHeldKeys) {
  std::vector<InputEvent> down;
  for (Key k : GetParam().held) down.push_back(key(InputEventType::KeyDown, k));
  frame(down);
  EXPECT_EQ(input->axis("Horizontal"), GetParam().horizontal);
  EXPECT_EQ(input->axis("Vertical"), GetParam().vertical);
}

// Opposite keys cancel out, as A with D gives 0, and two keys for the same direction do not add
// up, as Up with W gives 1 and not 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyAxes,
    ::testing::Values(AxisCase{{}, 0, 0}, AxisCase{{Key::D}, 1, 0}, AxisCase{{Key::Left}, -1, 0},
                      AxisCase{{Key::W, Key::A}, -1, 1}, AxisCase{{Key::S}, 0, -1},
                      AxisCase{{Key::A, Key::D}, 0, 0}, AxisCase{{Key::Up, Key::W}, 0, 1}));

TEST_F(InputFixture, UnknownAxisReadsZero) {
  // D is held so that a fallback to some real axis would show up as a value other than 0.
  frame({key(InputEventType::KeyDown, Key::D)});
  EXPECT_EQ(input->axis("Fire1"), 0);
}

TEST_F(InputFixture, PointerEdgesPositionAndDeltaAcrossFrames) {
  frame({finger(kDown, 0, 100, 200)});
  const engine::Pointer* p = input->pointer(0);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->pressed);
  EXPECT_TRUE(p->held);
  EXPECT_EQ(p->delta, Vec2(0, 0));
  EXPECT_TRUE(input->primary_pressed());

  frame({finger(kMove, 0, 110, 195), finger(kMove, 0, 130, 190)});
  // The pointer is looked up again after a tick instead of being kept, because the set of pointers
  // may have changed; after a lift it becomes null.
  p = input->pointer(0);
  EXPECT_FALSE(p->pressed);
  EXPECT_EQ(p->position, Vec2(130, 190));
  // The delta covers the whole frame, from (100, 200) to (130, 190), and not just the last move,
  // which was (20, -5).
  EXPECT_EQ(p->delta, Vec2(30, -10));
  EXPECT_EQ(p->press_position, Vec2(100, 200));
  EXPECT_FLOAT_EQ(input->axis("Mouse X"), 30 * input->pointer_axis_scale);
  // Screen y grows downwards while the axis grows upwards, so a delta of -10 reads as +10.
  EXPECT_FLOAT_EQ(input->axis("Mouse Y"), 10 * input->pointer_axis_scale);  // moved up

  frame();
  EXPECT_EQ(input->pointer(0)->delta, Vec2(0, 0));
  EXPECT_EQ(input->axis("Mouse X"), 0);

  frame({finger(kUp, 0, 130, 190)});
  p = input->pointer(0);
  ASSERT_NE(p, nullptr);  // readable on the frame it lifts
  EXPECT_TRUE(p->released);
  EXPECT_FALSE(p->held);
  EXPECT_TRUE(input->primary_released());
  EXPECT_FALSE(input->primary_held());

  frame();
  // The entry outlives the lift by the one frame in which released can be read. The primary
  // position below stays at the last point even with no pointer left.
  EXPECT_EQ(input->pointer(0), nullptr);
  EXPECT_FALSE(input->primary_released());
  EXPECT_EQ(input->primary_position(), Vec2(130, 190));
}

TEST_F(InputFixture, MovesAndLiftsOfPointersThatAreNotDownAreIgnored) {
  // A pointer starts with its down event. A stray move or lift neither creates one nor appears
  // among the frame's events.
  frame({finger(kMove, 3, 10, 10), finger(kUp, 4, 10, 10)});
  EXPECT_TRUE(input->pointers().empty());
  EXPECT_TRUE(input->frame_events().empty());
}

TEST_F(InputFixture, SecondFingerDraggingTheCameraIsPrimaryWhileTheJoystickFingerIsHeld) {
  // Finger 1 holds the joystick at the lower left.
  frame({finger(kDown, 1, 100, 600)});
  EXPECT_EQ(input->primary()->id, 1);
  frame({finger(kMove, 1, 120, 590)});
  EXPECT_FLOAT_EQ(input->axis("Mouse X"), 20 * input->pointer_axis_scale);

  // Finger 2 goes down in the upper half and drags; the joystick finger keeps moving.
  frame({finger(kDown, 2, 900, 200), finger(kMove, 1, 125, 590)});
  // The finger that went down last is the primary one, although finger 1 is still held and moved
  // in the same frame.
  EXPECT_EQ(input->primary()->id, 2);
  EXPECT_TRUE(input->primary_pressed());
  EXPECT_EQ(input->primary_position(), Vec2(900, 200));
  frame({finger(kMove, 2, 940, 200), finger(kMove, 1, 130, 585)});
  EXPECT_EQ(input->primary()->id, 2);
  // Finger 2 moved by 40 and finger 1 by 5, so the mouse axis follows the primary finger alone.
  EXPECT_FLOAT_EQ(input->axis("Mouse X"), 40 * input->pointer_axis_scale);
  EXPECT_TRUE(input->pointer(1)->held);
  EXPECT_EQ(input->pointer(1)->delta, Vec2(5, -5));
  EXPECT_EQ(input->pointers().size(), 2u);

  // The camera finger lifts: the joystick finger is primary again, with no new press.
  frame({finger(kUp, 2, 940, 200)});
  // The release belongs to finger 2 and the hold to finger 1, so both are true in one frame. No
  // press is reported, or handing over to the older finger would look like a new tap.
  EXPECT_TRUE(input->primary_released());
  EXPECT_TRUE(input->primary_held());
  EXPECT_FALSE(input->primary_pressed());
  EXPECT_EQ(input->primary()->id, 1);
  EXPECT_EQ(input->primary_position(), Vec2(130, 585));
  frame({finger(kMove, 1, 140, 585)});
  // Measured from finger 1's own last point, 130 to 140. Measured from where finger 2 lifted, at
  // 940, the camera would jump.
  EXPECT_FLOAT_EQ(input->axis("Mouse X"), 10 * input->pointer_axis_scale);
}

TEST_F(InputFixture, LiftingTheOlderFingerLeavesTheNewerOnePrimary) {
  frame({finger(kDown, 1, 100, 600)});
  frame({finger(kDown, 2, 900, 200)});
  // The lifted finger was not the primary one, so no primary release is reported.
  frame({finger(kUp, 1, 100, 600)});
  EXPECT_FALSE(input->primary_released());
  EXPECT_EQ(input->primary()->id, 2);
}

TEST_F(InputFixture, QuitEventAsksTheWorldToQuit) {
  InputEvent q;
  q.type = InputEventType::Quit;
  frame({q});
  EXPECT_TRUE(world.quit_requested());
}

TEST_F(InputFixture, WheelClicksAddUpForTheFrameAndAreGoneTheNext) {
  InputEvent w;
  w.type = InputEventType::Wheel;
  w.position = {640, 360};
  w.amount = 1;
  // Two events of one click each add up to 2, so fast scrolling within a frame is not lost.
  frame({w, w});
  EXPECT_EQ(input->wheel(), 2);
  EXPECT_EQ(input->wheel_position(), Vec2(640, 360));
  frame({});
  EXPECT_EQ(input->wheel(), 0);
}

TEST_F(InputFixture, ScriptedJoystickValuesAreKeptByName) {
  InputEvent j;
  j.type = InputEventType::Joystick;
  j.name = "MoveJoy";
  j.position = {0.5f, -1};
  frame({j});
  EXPECT_EQ(input->joystick("MoveJoy"), Vec2(0.5f, -1));
  // A name that has had no event reads as a centred stick.
  EXPECT_EQ(input->joystick("Other"), Vec2(0, 0));
}

// SDL's events (pushed here as the platform would deliver them) go through the
// same handler as scripted ones.
TEST(InputFromSdl, PushedKeyFingerAndQuitEventsBecomeTheSameInputEvents) {
  engine::World world;
  // SDL gives finger positions as fractions of the window, so the size decides the pixels: 0.25 *
  // 1000 = 250 and 0.5 * 500 = 250.
  world.screen().width = 1000;
  world.screen().height = 500;
  engine::InputOptions options;
  options.use_sdl = true;
  InputSystem* input = engine::install_input(world, options);

  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  // The Android back button arrives as this key and is read as Escape.
  k.key.keysym.sym = SDLK_AC_BACK;
  ASSERT_EQ(SDL_PushEvent(&k), 1) << SDL_GetError();
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 77;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.5f;
  SDL_PushEvent(&f);
  world.tick(1.0f / 60);

  EXPECT_TRUE(input->key_pressed(Key::Escape));
  ASSERT_EQ(input->frame_events().size(), 2u);
  EXPECT_EQ(input->frame_events()[1].type, InputEventType::PointerDown);
  // SDL's finger id 77 turns into pointer 1, so game code does not see the device's own ids.
  EXPECT_EQ(input->frame_events()[1].pointer, 1);
  EXPECT_EQ(input->frame_events()[1].position, Vec2(250, 250));

  // Reuses the same event so that the finger id matches; a lift with another id would not end this
  // pointer.
  f.type = SDL_FINGERUP;
  SDL_PushEvent(&f);
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  world.tick(1.0f / 60);
  EXPECT_TRUE(input->primary_released());
  EXPECT_TRUE(world.quit_requested());
}

}  // namespace
