/*
 * Checks how the world divides time into frames and fixed physics steps, and how routines wait on
 * that time. A small behaviour counts its callbacks or notes the frame at which a routine resumes,
 * while the test drives the world with tick or simulate. Frame time follows the time scale; a
 * physics step keeps its length, so scaling changes how many steps run.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {

struct Counter : Behaviour {
  ENGINE_COMPONENT(Counter)
  int frames = 0, steps = 0;
  float step_dt = 0;
  double scaled = 0;
  void on_frame() override {
    ++frames;
    scaled += dt();
  }
  void on_physics_step() override {
    ++steps;
    step_dt = dt();
  }
};

TEST(Time, PhysicsStepsAreFixedAndFrameTimeIsScaled) {
  World w;
  auto* c = w.create_object("c")->add_component<Counter>();
  w.simulate(1.0f, 1 / 60.0f);
  EXPECT_EQ(c->frames, 60);
  // One second holds 50 steps of 0.02 s; the tolerance of 1 allows for rounding in the accumulated
  // frame times.
  EXPECT_NEAR(c->steps, 50, 1);
  EXPECT_FLOAT_EQ(c->step_dt, 0.02f);
  EXPECT_NEAR(c->scaled, 1.0, 1e-3);

  w.time().time_scale = 0.5f;
  c->steps = 0;
  c->scaled = 0;
  w.simulate(1.0f, 1 / 60.0f);
  // At half scale one real second gives 0.5 s of scaled time, hence 25 steps of unchanged length.
  EXPECT_NEAR(c->steps, 25, 1);
  EXPECT_NEAR(c->scaled, 0.5, 1e-3);
}

TEST(Time, ScaleZeroStopsPhysicsAndScaledTimeButFramesGoOn) {
  World w;
  auto* c = w.create_object("c")->add_component<Counter>();
  // One normal tick comes first so that the counts compared below are taken from a running world.
  w.tick(0.02f);
  w.time().time_scale = 0;
  int steps = c->steps, frames = c->frames;
  double t = w.time().time;
  w.simulate(1.0f, 1 / 60.0f);
  EXPECT_EQ(c->steps, steps);
  EXPECT_EQ(c->frames, frames + 60);
  EXPECT_EQ(w.time().time, t);
  EXPECT_GT(w.time().unscaled_time, 1.0);
}

TEST(Time, LongFramesAreCappedAndCatchUpIsLimited) {
  World w;
  auto* c = w.create_object("c")->add_component<Counter>();
  w.tick(0.02f);
  c->steps = 0;
  // A five-second frame would need 250 steps of 0.02 s. The cap on frame time and the limit on
  // steps keep one slow frame from causing a long catch-up.
  w.tick(5.0f);
  EXPECT_LE(c->steps, w.time().max_steps_per_frame);
  EXPECT_NEAR(w.time().dt, w.time().max_frame_dt, 1e-6f);
  uint64_t frames = w.time().frame_count;
  w.tick(0.02f);
  EXPECT_EQ(w.time().frame_count, frames + 1);
}

struct Blinker : Behaviour {
  ENGINE_COMPONENT(Blinker)
  std::vector<uint64_t> ticks;
  bool flag = false;
  // Notes the frame number after each of three kinds of wait, so a test can tell exactly when the
  // routine resumed.
  Routine Run() {
    co_await wait_seconds(0.5f);
    ticks.push_back(world().time().frame_count);
    co_await wait_frames(3);
    ticks.push_back(world().time().frame_count);
    co_await wait_until([this] { return flag; });
    ticks.push_back(world().time().frame_count);
  }
};

TEST(Routines, WaitForSecondsFramesAndConditions) {
  World w;
  auto* b = w.create_object("b")->add_component<Blinker>();
  b->start_routine(b->Run());
  w.simulate(0.5f, 0.1f);  // frames 1..5: 0.5 s of scaled time have passed at frame 5
  ASSERT_EQ(b->ticks.size(), 1u);
  EXPECT_EQ(b->ticks[0], 5u);
  w.simulate(0.3f, 0.1f);
  ASSERT_EQ(b->ticks.size(), 2u);
  EXPECT_EQ(b->ticks[1], 8u);
  // The flag is still false, so the third wait has to hold however many frames pass.
  w.simulate(0.3f, 0.1f);
  EXPECT_EQ(b->ticks.size(), 2u);
  b->flag = true;
  w.tick(0.1f);
  EXPECT_EQ(b->ticks.size(), 3u);
}

TEST(Routines, KeepRunningWhileDisabledAndStopWithTheirObject) {
  World w;
  SceneObject* o = w.create_object("o");
  auto* b = o->add_component<Blinker>();
  b->start_routine(b->Run());
  b->set_enabled(false);
  // The first wait ends at frame 5, and the three-frame wait is still pending at frame 6, which
  // leaves one entry.
  w.simulate(0.6f, 0.1f);
  EXPECT_EQ(b->ticks.size(), 1u) << "disabled behaviours keep their routines";
  o->set_active(false);
  // Reactivating must not revive the routine that deactivation stopped; otherwise the second entry
  // would appear during the next second.
  o->set_active(true);
  w.simulate(1.0f, 0.1f);
  EXPECT_EQ(b->ticks.size(), 1u) << "deactivation stops routines";
  b->start_routine(b->Run());
  w.destroy(o);
  w.simulate(1.0f, 0.1f);  // must not resume into a destroyed behaviour
}

TEST(Routines, ScaledWaitsFreezeAtTimeScaleZero) {
  World w;
  auto* b = w.create_object("b")->add_component<Blinker>();
  b->start_routine(b->Run());
  w.time().time_scale = 0;
  // Two real seconds pass, but the half-second wait counts scaled time, which stands still.
  w.simulate(2.0f, 0.1f);
  EXPECT_TRUE(b->ticks.empty());
}

}  // namespace
