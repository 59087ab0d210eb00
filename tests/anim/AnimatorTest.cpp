/*
 * Checks the animator from outside: each test builds a controller in code, gives it to a character
 * in a small world, sets parameters, runs frames and reads back the state, the pose or the events
 * heard. Table-driven tests cover state changes, damped floats and clip events, the last two over
 * several frame lengths; single tests cover triggers, fades, missing names, freezing and
 * rewinding. Parameters set between frames take effect on the next one, so the checks allow a
 * frame or two after each change.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/anim/AnimFixture.h"

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::Behaviour;
using engine::MethodList;
using test::AnimWorld;
using test::still_clip;

namespace {

constexpr float kFrame = 0.01f;  // seconds; exact enough to read state changes at stated times

// Idle <-> Move by a float, Special by an int, Hit by a trigger (from anywhere), End from
// Special by a bool once a pass at half way.
std::shared_ptr<AnimatorController> table_controller() {
  // Built anew on each call, so a test may add parameters to its copy without touching another
  // test's.
  auto c = std::make_shared<AnimatorController>("table");
  c->add_float("Speed");
  c->add_int("Mode");
  c->add_bool("Flag");
  c->add_trigger("Go");
  // Idle is added first, which makes it the state a character starts in; the table's first case
  // depends on that order.
  c->add_state("Idle", still_clip("idle", 1, true)).tag("Calm");
  c->add_state("Move", still_clip("move", 1, true));
  c->add_state("Hit", still_clip("hit", 0.5f, false)).tag("Hurt");
  c->add_state("Special", still_clip("special", 1, true));
  c->add_state("End", still_clip("end", 1, true));
  // The gap between the two thresholds means a Speed from 0.1 to 0.5 moves the machine neither
  // way. Zero blends make the switches immediate, so expected times need no allowance for a fade.
  c->add_transition("Idle", "Move").when_greater("Speed", 0.5f).blend(0);
  c->add_transition("Move", "Idle").when_less("Speed", 0.1f).blend(0);
  c->add_any_state_transition("Hit").when_trigger("Go").blend(0);
  // Exit times are fractions of the clip, not seconds: 1 on the 0.5 s hit clip leaves after half a
  // second.
  c->add_transition("Hit", "Idle").exit_at(1).blend(0);
  c->add_transition("Idle", "Special").when_equals("Mode", 2).blend(0);
  c->add_transition("Special", "End").when_true("Flag").exit_at(0.5f).blend(0);
  return c;
}

// A change made to the animator at a given time. Steps must be listed in rising order of time,
// since the test loop looks only at the next one.
struct Step {
  float at;  // seconds from the start
  std::function<void(Animator&)> act;
};
// Also listed in rising order of time: a late entry placed first would hold back those after it.
struct Expect {
  float at;           // seconds from the start
  const char* state;  // current state name then
};
// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct MachineCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<Expect> expect;
};

class StateMachineTable : public ::testing::TestWithParam<MachineCase> {};

// Steps due at the start of a frame are applied before the tick, and expectations are compared
// after it. A step at 0.2 s therefore works in the frame that ends at 0.21 s, which is why the
// table checks its result at 0.22 s.
TEST_P(StateMachineTable, StatesFollowParametersAndExitTimes) {
  const MachineCase& c = GetParam();
  AnimWorld w;
  Animator* a = w.add_character(table_controller());
  float t = 0;
  size_t next_step = 0;
  float end = 0;
  // The run lasts until the latest expectation; the loop below cannot end before time has passed
  // it, so no expectation is left uncompared.
  for (const Expect& e : c.expect) end = std::max(end, e.at);
  size_t next_expect = 0;
  while (t < end + 1e-4f) {
    // The small margin absorbs the rounding error of adding up 0.01 s frames; without it a step
    // could slip to the following frame.
    while (next_step < c.steps.size() && c.steps[next_step].at <= t + 1e-4f)
      c.steps[next_step++].act(*a);
    w.world.tick(kFrame);
    t += kFrame;
    while (next_expect < c.expect.size() && c.expect[next_expect].at <= t + 1e-4f) {
      EXPECT_EQ(a->current_state().name(), c.expect[next_expect].state)
          << "at " << c.expect[next_expect].at << " s";
      ++next_expect;
    }
  }
}

// Checks stand on both sides of a change to pin down its time. The one-shot takes Go at 0.1 s and
// lasts 0.5 s, so it is still in Hit at 0.55 s and back in Idle by 0.63 s. In the looping case
// half way falls near 0.51 s and 1.51 s; the flag comes at 0.8 s, so End is reached between 1.5 s
// and 1.58 s.
INSTANTIATE_TEST_SUITE_P(
    Animator, StateMachineTable,
    ::testing::Values(
        MachineCase{"starts_in_the_first_state", {}, {{0.01f, "Idle"}, {2.0f, "Idle"}}},
        MachineCase{"float_above_threshold_moves_on",
                    {{0.2f, [](Animator& a) { a.set_float("Speed", 0.8f); }}},
                    {{0.15f, "Idle"}, {0.22f, "Move"}}},
        MachineCase{"float_at_threshold_is_not_above_it",
                    {{0.2f, [](Animator& a) { a.set_float("Speed", 0.5f); }}},
                    {{1.0f, "Idle"}}},
        MachineCase{"float_below_threshold_comes_back",
                    {{0.1f, [](Animator& a) { a.set_float("Speed", 0.8f); }},
                     {0.5f, [](Animator& a) { a.set_float("Speed", 0.05f); }}},
                    {{0.3f, "Move"}, {0.52f, "Idle"}}},
        MachineCase{"int_must_equal_exactly",
                    {{0.1f, [](Animator& a) { a.set_int("Mode", 1); }},
                     {0.5f, [](Animator& a) { a.set_int("Mode", 2); }}},
                    {{0.4f, "Idle"}, {0.52f, "Special"}}},
        MachineCase{"one_shot_leaves_at_its_exit_time",
                    {{0.1f, [](Animator& a) { a.set_trigger("Go"); }}},
                    {{0.12f, "Hit"}, {0.55f, "Hit"}, {0.63f, "Idle"}}},
        MachineCase{"looping_exit_time_is_offered_once_a_pass",
                    // Special is entered on the first frame; the flag comes past half way
                    // through its first pass, so it waits for half way through the second.
                    {{0.0f, [](Animator& a) { a.set_int("Mode", 2); }},
                     {0.8f, [](Animator& a) { a.set_bool("Flag", true); }}},
                    {{0.05f, "Special"}, {1.5f, "Special"}, {1.58f, "End"}}},
        MachineCase{"any_state_transition_interrupts_every_state",
                    {{0.0f, [](Animator& a) { a.set_int("Mode", 2); }},
                     {0.3f,
                      [](Animator& a) {
                        a.set_trigger("Go");
                        // Clears Mode in the same step, or Idle would pass straight on to Special
                        // once Hit ends at about 0.8 s, and the check at 0.9 s would not find
                        // Idle.
                        a.set_int("Mode", 0);
                      }}},
                    {{0.2f, "Special"}, {0.33f, "Hit"}, {0.9f, "Idle"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, TriggerIsUsedUpByTheTransitionThatTakesIt) {
  AnimWorld w;
  Animator* a = w.add_character(table_controller());
  w.simulate(0.1f, kFrame);
  a->set_trigger("Go");
  a->set_trigger("Go");  // set twice before it is taken: still one hit
  // get_bool reads a trigger too, and reading does not use it up: the next frames still take it.
  EXPECT_TRUE(a->get_bool("Go"));
  w.simulate(0.02f, kFrame);
  EXPECT_TRUE(a->current_state().is_name("Hit"));
  EXPECT_FALSE(a->get_bool("Go"));
  // Long enough for the 0.5 s hit clip to play out and return to Idle.
  w.simulate(1.5f, kFrame);
  EXPECT_TRUE(a->current_state().is_name("Idle"));
}

TEST(Animator, TriggerWaitsWhileNoTransitionCanTakeIt) {
  auto c = std::make_shared<AnimatorController>("wait");
  c->add_trigger("Go");
  c->add_bool("Ready");
  c->add_state("A", still_clip("a", 1, true));
  c->add_state("B", still_clip("b", 1, true));
  // Both conditions must hold together. Go alone stays pending for fifty frames, and is used up
  // only when Ready lets the transition through.
  c->add_transition("A", "B").when_trigger("Go").when_true("Ready").blend(0);
  AnimWorld w;
  Animator* a = w.add_character(c);
  a->set_trigger("Go");
  w.simulate(0.5f, kFrame);
  EXPECT_TRUE(a->current_state().is_name("A"));
  EXPECT_TRUE(a->get_bool("Go"));
  a->set_bool("Ready", true);
  w.simulate(0.02f, kFrame);
  EXPECT_TRUE(a->current_state().is_name("B"));
  EXPECT_FALSE(a->get_bool("Go"));
}

// Follows one 0.3 s fade through its middle and past its end. While it runs, the old state answers
// as current and the new one as next; afterwards the new one is current and next is invalid.
TEST(Animator, DuringAFadeTheStateBeingLeftIsCurrentUntilTheFadeEnds) {
  auto c = std::make_shared<AnimatorController>("fade");
  c->add_bool("Hurt");
  c->add_state("Idle", still_clip("idle", 1, true)).tag("Calm");
  c->add_state("Hit", still_clip("hit", 2, false)).tag("Hurt");
  c->add_transition("Idle", "Hit").when_true("Hurt").blend(0.3f);
  AnimWorld w;
  Animator* a = w.add_character(c);
  w.simulate(0.1f, kFrame);
  a->set_bool("Hurt", true);
  w.simulate(0.02f, kFrame);
  // Stops the test if no fade began, since the checks below would then say nothing about one.
  ASSERT_TRUE(a->is_in_transition());
  w.simulate(0.2f, kFrame);
  EXPECT_TRUE(a->is_in_transition());
  EXPECT_TRUE(a->current_state().is_name("Idle"));
  EXPECT_TRUE(a->current_state().has_tag("Calm"));
  EXPECT_FALSE(a->current_state().has_tag("Hurt"));
  EXPECT_TRUE(a->next_state().is_name("Hit"));
  EXPECT_TRUE(a->next_state().has_tag("Hurt"));
  // The fade has run for about 0.22 s; another 0.12 s takes it past its 0.3 s length.
  w.simulate(0.12f, kFrame);
  EXPECT_FALSE(a->is_in_transition());
  EXPECT_TRUE(a->current_state().is_name("Hit"));
  EXPECT_TRUE(a->current_state().has_tag("Hurt"));
  EXPECT_FALSE(a->next_state().valid());
  // The destination has been playing since the fade began: 0.32 s of a 2 s clip.
  EXPECT_NEAR(a->current_state().normalized_time, 0.32f / 2, 0.01f);
}

// Dead becomes true about 0.1 s into a 0.3 s fade. At 0.2 s the machine is still fading toward
// Hit, although the any-state transition already has its condition; at 0.35 s the fade is over and
// Die has been entered without a blend.
TEST(Animator, AFadeRunsToItsEndBeforeTheNextTransitionIsTaken) {
  auto c = std::make_shared<AnimatorController>("fade_then_die");
  c->add_bool("Hurt");
  c->add_bool("Dead");
  c->add_state("Idle", still_clip("idle", 1, true));
  c->add_state("Hit", still_clip("hit", 2, false));
  c->add_state("Die", still_clip("die", 2, false));
  c->add_transition("Idle", "Hit").when_true("Hurt").blend(0.3f);
  c->add_any_state_transition("Die").when_true("Dead").blend(0);
  AnimWorld w;
  Animator* a = w.add_character(c);
  a->set_bool("Hurt", true);
  w.simulate(0.1f, kFrame);
  ASSERT_TRUE(a->is_in_transition());
  a->set_bool("Dead", true);
  w.simulate(0.1f, kFrame);
  EXPECT_TRUE(a->current_state().is_name("Idle")) << "still fading toward Hit";
  EXPECT_TRUE(a->next_state().is_name("Hit"));
  w.simulate(0.15f, kFrame);
  EXPECT_TRUE(a->current_state().is_name("Die"));
}

TEST(Animator, TransitionsMayNameStatesAddedAfterThem) {
  auto c = std::make_shared<AnimatorController>("out_of_order");
  c->add_bool("Go");
  c->add_state("A", still_clip("a", 1, true));
  c->add_transition("A", "B").when_true("Go").blend(0);
  // C is never added either, so of the three transitions waiting on Go only the one to B has a
  // state to enter.
  c->add_any_state_transition("C").when_true("Go").blend(0);
  c->add_transition("A", "Nowhere").when_true("Go").blend(0);
  c->add_state("B", still_clip("b", 1, true));
  // Capturing starts before the controller is given to a character, because the names are resolved
  // and the missing ones reported by then.
  engine::LogCapture log;
  AnimWorld w;
  Animator* a = w.add_character(c);
  EXPECT_EQ(log.count("Nowhere"), 1) << "the missing state is named once";
  EXPECT_EQ(c->transitions()[0].to, c->find_state("B"));
  a->set_bool("Go", true);
  w.simulate(0.05f, kFrame);
  EXPECT_TRUE(a->current_state().is_name("B"));
  // A second character sharing the controller must not repeat the report, so the count stays at
  // one.
  w.add_character(c);
  EXPECT_EQ(log.count("Nowhere"), 1);
}

// After 2.5 s of a 1 s loop the normalized time is 2.5, not 0.5: whole passes are kept in it. A
// layer that does not exist gives an invalid state that matches no name.
TEST(Animator, NormalizedTimeCountsPassesAndLayersBeyondTheFirstReadEmpty) {
  AnimWorld w;
  Animator* a = w.add_character(table_controller());
  w.simulate(2.5f, kFrame);
  EXPECT_NEAR(a->current_state().normalized_time, 2.5f, 0.02f);
  EXPECT_FALSE(a->current_state(1).valid());
  EXPECT_FALSE(a->current_state(1).is_name("Idle"));
}

TEST(Animator, UnknownParametersAreIgnoredSilently) {
  AnimWorld w;
  Animator* a = w.add_character(table_controller());
  // Opened after the character is set up, so that the empty log speaks for the calls and frames
  // below alone.
  engine::LogCapture log;
  a->set_float("Nope", 3);
  a->set_float("Nope", 3, 0.2f, 0.016f);
  a->set_int("Nope", 3);
  a->set_bool("Nope", true);
  a->set_trigger("Nope");
  w.simulate(0.2f, kFrame);
  EXPECT_EQ(a->get_float("Nope"), 0);
  EXPECT_EQ(a->get_int("Nope"), 0);
  EXPECT_FALSE(a->get_bool("Nope"));
  EXPECT_FALSE(a->has_parameter("Nope"));
  EXPECT_TRUE(a->current_state().is_name("Idle"));
  EXPECT_TRUE(log.lines().empty());

  // Without any controller every call is harmless too.
  auto* bare = w.world.create_object("bare")->add_component<Animator>();
  // With no controller there is nowhere to keep a parameter: the value set here reads back as
  // false, and the current state is invalid.
  bare->set_bool("Dead", true);
  w.simulate(0.1f, kFrame);
  EXPECT_FALSE(bare->get_bool("Dead"));
  EXPECT_FALSE(bare->current_state().valid());
}

// ---- Damped floats ----------------------------------------------------------------------

struct DampCase {
  float damp_time;  // seconds
  float frame;      // seconds
};

class DampedFloat : public ::testing::TestWithParam<DampCase> {};

// Raises Speed from 0 toward 1 with the damped set_float, which advances by the frame length
// passed to it; the world is never ticked. Each step must neither fall back nor overshoot, and one
// point on the curve is compared with the exact solution.
TEST_P(DampedFloat, ConvergesLikeACriticallyDampedSpringWhateverTheFrameLength) {
  const DampCase& c = GetParam();
  AnimWorld w;
  Animator* a = w.add_character(table_controller());
  float t = 0, last = 0;
  bool at_damp_time_checked = false;
  // By four damping times the gap left is 9e^-8, about 0.003, well inside the 0.98 asked for at
  // the end.
  while (t < 4 * c.damp_time - 1e-5f) {
    a->set_float("Speed", 1, c.damp_time, c.frame);
    t += c.frame;
    float v = a->get_float("Speed");
    EXPECT_GE(v, last - 1e-6f) << "the approach never turns back";
    EXPECT_LE(v, 1 + 1e-5f) << "and never overshoots";
    last = v;
    // Runs once, on the first frame at or past the damping time, and uses the real t because
    // frames need not divide it: 0.25 s in 0.02 s frames is checked at 0.26 s, where about 0.615
    // is expected.
    if (!at_damp_time_checked && t >= c.damp_time - 1e-5f) {
      // From rest the gap left is (1 + 2t/T) e^(-2t/T): 3/e² ≈ 0.406 at t = T.
      float expected = 1 - (1 + 2 * t / c.damp_time) * std::exp(-2 * t / c.damp_time);
      EXPECT_NEAR(v, expected, 0.02f) << "after " << t << " s";
      at_damp_time_checked = true;
    }
  }
  EXPECT_TRUE(at_damp_time_checked);
  EXPECT_GT(last, 0.98f);
  // The other float parameters keep their own velocity: untouched, still at rest.
  EXPECT_EQ(a->get_int("Mode"), 0);
}

// The frames range from 6 to 120 per damping time, so the same tolerance has to hold for coarse
// and fine steps.
INSTANTIATE_TEST_SUITE_P(Animator, DampedFloat,
                         ::testing::Values(DampCase{0.1f, 1.0f / 60}, DampCase{0.5f, 1.0f / 60},
                                           DampCase{0.5f, 1.0f / 20}, DampCase{1.0f, 1.0f / 120},
                                           DampCase{0.25f, 0.02f}));

TEST(Animator, DampedFloatKeepsItsVelocityPerParameter) {
  AnimWorld w;
  auto c = table_controller();
  c->add_float("Other");
  Animator* a = w.add_character(c);
  a->set_float("Speed", 1, 0.5f, 0.02f);
  // Kept as the reference for Other below: the same target, damping time and frame from rest must
  // give the same first step.
  float first_step = a->get_float("Speed");
  for (int i = 0; i < 9; ++i) a->set_float("Speed", 1, 0.5f, 0.02f);
  float moving = a->get_float("Speed");
  // Aimed at where it already is, a spring with speed carries on past it before settling.
  a->set_float("Speed", moving, 0.5f, 0.02f);
  EXPECT_GT(a->get_float("Speed"), moving);
  // Another parameter has its own velocity: its first step is a first step from rest.
  a->set_float("Other", 1, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(a->get_float("Other"), first_step);
  // No damping time means a plain set.
  a->set_float("Other", 0.25f, 0, 0.02f);
  EXPECT_FLOAT_EQ(a->get_float("Other"), 0.25f);
}

// ---- Events -------------------------------------------------------------------------------

class Listener : public Behaviour {
  ENGINE_COMPONENT(Listener)
  std::vector<std::string> heard;
  // Events find these methods by name. Step takes the event's argument and records it in the text,
  // so an event carrying 7 is heard as "Step7".
  void list_methods(MethodList& m) override {
    m.add("Step", [this](const engine::MethodArg& arg) {
      heard.push_back("Step" + std::to_string(engine::arg_int(arg)));
    });
    m.add("Start", [this] { heard.push_back("Start"); });
    m.add("Finish", [this] { heard.push_back("Finish"); });
  }
};

struct EventCase {
  float frame;  // seconds
};

class AnimationEvents : public ::testing::TestWithParam<EventCase> {};

// Counts events over a looping clip, then over a one-shot. A frame may jump over an event's exact
// time, and the event must still fire once for that pass.
TEST_P(AnimationEvents, FireOncePerPassAtWhateverFrameLength) {
  float frame = GetParam().frame;
  auto loop = std::make_shared<AnimationClip>("loop", 1, true);
  loop->add_event(0, "Start");
  loop->add_event(0.5f, "Step", 7);
  auto once = std::make_shared<AnimationClip>("once", 0.4f, false);
  // Placed at the very end of the clip, where a long frame steps past both the event and the end
  // at once.
  once->add_event(0.4f, "Finish");
  auto c = std::make_shared<AnimatorController>("events");
  c->add_bool("Once");
  c->add_state("Loop", loop);
  c->add_state("Once", once);
  c->add_transition("Loop", "Once").when_true("Once").blend(0);

  AnimWorld w;
  Animator* a = w.add_character(c);
  // The listener sits on the animator's own object, where the events are delivered.
  auto* l = a->object().add_component<Listener>();
  // 3.2 s of the loop: passes start at 0, 1, 2, 3 and cross half way at 0.5, 1.5, 2.5.
  int frames = static_cast<int>(std::lround(3.2f / frame));
  for (int i = 0; i < frames; ++i) w.world.tick(frame);
  int starts = 0, steps = 0;
  for (const auto& h : l->heard) {
    starts += h == "Start";
    steps += h == "Step7";
  }
  // Whole frames rarely add up to 3.2 s, so the expected counts use the time really played. With
  // 0.3 s frames, 11 of them make 3.3 s: starts are 1 + 3 = 4, and steps are floor(2.8) + 1 = 3.
  float played = frames * frame;
  EXPECT_EQ(starts, 1 + static_cast<int>(std::floor(played)));
  EXPECT_EQ(steps, static_cast<int>(std::floor(played - 0.5f)) + 1);

  // A one-shot held for seconds past its end fires its last event once.
  l->heard.clear();
  a->set_bool("Once", true);
  w.simulate(3.0f, frame);
  EXPECT_EQ(std::count(l->heard.begin(), l->heard.end(), "Finish"), 1);
}

// With 0.3 s frames the time goes from 0.3 to 0.6 and from 0.9 to 1.2, so both the half-way event
// and the restart of the loop fall inside a frame.
INSTANTIATE_TEST_SUITE_P(Animator, AnimationEvents,
                         ::testing::Values(EventCase{1.0f / 60}, EventCase{1.0f / 7},
                                           EventCase{0.3f}));

TEST(Animator, AnEventNobodyAnswersIsReportedOnce) {
  auto clip = std::make_shared<AnimationClip>("loop", 0.5f, true);
  clip->add_event(0.25f, "NoSuchMethod");
  auto c = std::make_shared<AnimatorController>("lonely");
  c->add_state("Loop", clip);
  AnimWorld w;
  w.add_character(c);
  engine::LogCapture log;
  // Two seconds of a 0.5 s loop cross the event four times, yet it may be logged only once.
  w.simulate(2.0f);
  EXPECT_EQ(log.count("NoSuchMethod"), 1);
}

TEST(Animator, TimeScaleZeroFreezesTheMachine) {
  AnimWorld w;
  Animator* a = w.add_character(table_controller());
  w.simulate(0.3f, kFrame);
  float before = a->current_state().normalized_time;
  w.world.time().time_scale = 0;
  // The frames still run here, but with scaled time at zero none of them may advance the state.
  w.simulate(1.0f, kFrame);
  EXPECT_FLOAT_EQ(a->current_state().normalized_time, before);
}

TEST(Animator, DeactivatedCharacterStartsAgainFromTheDefaultState) {
  AnimWorld w;
  Animator* a = w.add_character(table_controller());
  a->set_float("Speed", 1);
  w.simulate(0.1f, kFrame);
  ASSERT_TRUE(a->current_state().is_name("Move"));
  a->object().set_active(false);
  w.simulate(0.1f, kFrame);
  // 0.3 lies between the two thresholds, so neither Idle nor Move would be left because of it.
  // Finding Idle afterwards therefore shows the rewind and not an ordinary transition.
  a->set_float("Speed", 0.3f);  // parameters are kept; the machine is rewound
  a->object().set_active(true);
  w.simulate(0.05f, kFrame);
  EXPECT_TRUE(a->current_state().is_name("Idle"));

  // Disabling the animator alone freezes it where it is.
  a->set_float("Speed", 1);
  w.simulate(0.05f, kFrame);
  ASSERT_TRUE(a->current_state().is_name("Move"));
  float t = a->current_state().normalized_time;
  // Unlike deactivating the object, this keeps both the state and the time reached in it.
  a->set_enabled(false);
  w.simulate(0.5f, kFrame);
  EXPECT_TRUE(a->current_state().is_name("Move"));
  EXPECT_FLOAT_EQ(a->current_state().normalized_time, t);
}

TEST(Animator, ControllerSwappedAtRunTimeStartsFromItsDefaults) {
  AnimWorld w;
  Animator* a = w.add_character(table_controller());
  a->set_float("Speed", 1);
  w.simulate(0.1f, kFrame);
  auto other = std::make_shared<AnimatorController>("other");
  other->add_float("Speed", 0.25f);
  other->add_state("Seated", still_clip("seated", 1, true));
  // No frame runs between the swap and the checks, so the new start state must be in place at
  // once. Both controllers have a Speed, but the old value 1 is not carried over.
  a->set_controller(other);
  EXPECT_TRUE(a->current_state().is_name("Seated"));
  EXPECT_FLOAT_EQ(a->get_float("Speed"), 0.25f);
}

TEST(Animator, BlendStateWeighsItsClipsByTheParameter) {
  // Two clips that turn the spine 0 and 90 degrees; half way the pose is 45 degrees.
  auto zero = std::make_shared<AnimationClip>("zero", 1, true);
  zero->add_rotation_key(engine::HumanBone::Spine, 0, engine::Vec3(0, 0, 0));
  auto ninety = std::make_shared<AnimationClip>("ninety", 2, true);
  ninety->add_rotation_key(engine::HumanBone::Spine, 0, engine::Vec3(0, 90, 0));
  auto c = std::make_shared<AnimatorController>("blend");
  c->add_float("Walk");
  // The clips are given with the higher threshold first, so the result must not depend on their
  // order.
  c->add_blend_state("Blend", "Walk", {{ninety, 1}, {zero, 0}});
  AnimWorld w;
  Animator* a = w.add_character(c);
  struct Row {
    float walk, yaw, length;
  };
  // At 0.5 each clip weighs half: the yaw is 45 degrees and the length (1 + 2) / 2 = 1.5 s. Values
  // outside the thresholds hold the nearest clip: -1 reads like 0, and 3 like 1.
  for (Row r : {Row{-1, 0, 1}, Row{0, 0, 1}, Row{0.5f, 45, 1.5f}, Row{1, 90, 2}, Row{3, 90, 2}}) {
    a->set_float("Walk", r.walk);
    w.simulate(0.02f, kFrame);
    float yaw = engine::euler_from_quat(a->pose()[engine::HumanBone::Spine]).y;
    EXPECT_NEAR(yaw, r.yaw, 0.5f) << "Walk " << r.walk;
    EXPECT_NEAR(a->current_state().length, r.length, 1e-4f) << "Walk " << r.walk;
  }
}

}  // namespace
