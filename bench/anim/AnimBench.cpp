// Animation cost per frame for a crowd: figures with a four-state controller
// (idle, a walk-run blend, a look-around idle, a punch by trigger) and root
// motion. The time is the animation phase alone (the facility's "anim.frame_ms").
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Clips.h"
#include "engine/anim/HumanoidFigure.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

namespace clips = engine::clips;

// Walk speed picks the clip inside the blend state, with keys at -1, 0.5 and 1, while the
// transitions decide which state plays. The controller holds the graph; the values are set on each
// Animator in run_crowd.
std::shared_ptr<engine::AnimatorController> four_states() {
  auto c = std::make_shared<engine::AnimatorController>("crowd");
  c->add_float("WalkSpeed");
  c->add_bool("Idels");
  c->add_trigger("Punch");
  c->add_state("Idle", clips::idle());
  c->add_blend_state("Blend_Tree_Move", "WalkSpeed",
                     {{clips::walk_back(), -1}, {clips::walk(), 0.5f}, {clips::run(), 1}});
  c->add_state("Look", clips::look_around(2));
  c->add_state("Punch", clips::punch_right()).tag("Pounching");
  // Moving starts above 0.1 but ends only below 0.05, so a speed wavering around 0.07 fires
  // neither transition and the figure does not flicker between states.
  c->add_transition("Idle", "Blend_Tree_Move").when_greater("WalkSpeed", 0.1f).blend(0.2f);
  c->add_transition("Blend_Tree_Move", "Idle").when_less("WalkSpeed", 0.05f).blend(0.2f);
  c->add_transition("Idle", "Look").when_true("Idels").blend(0.3f);
  c->add_transition("Look", "Idle").when_false("Idels").blend(0.3f);
  c->add_any_state_transition("Punch").when_trigger("Punch").blend(0.1f);
  // No parameter is tested here: the punch leaves by its exit point alone, since a trigger has no
  // "false" to wait for.
  c->add_transition("Punch", "Idle").exit_at(0.9f).blend(0.2f);
  return c;
}

void run_crowd(benchmark::State& state, bool with_controllers) {
  const int count = static_cast<int>(state.range(0));
  engine::World world;
  // Physics goes in before the colliders and controllers that need it. The ground box is centred
  // at -0.5 and 1 m thick, so its top lies at y = 0, just under the figures' start at 0.02.
  if (with_controllers) {
    engine::install_physics(world);
    auto* ground = world.create_object("Ground");
    ground->set_position({0, -0.5f, 0});
    ground->add_component<engine::BoxCollider>()->set_size({400, 1, 400});
  }
  engine::install_animation(world);
  auto controller = four_states();
  std::vector<engine::Animator*> crowd;
  for (int i = 0; i < count; ++i) {
    auto* who = world.create_object("Pedestrian");
    // Rows of 20, 4 m apart: figure 45 is column 5 of row 2, at x = -20, z = -32.
    who->set_position({(i % 20) * 4.0f - 40, 0.02f, (i / 20) * 4.0f - 40});
    engine::build_humanoid(who, {});
    if (with_controllers) {
      auto* cc = who->add_component<engine::CharacterController>();
      cc->set_height(1.8f);
      cc->set_radius(0.3f);
      cc->set_center({0, 0.9f, 0});
    }
    auto* a = who->add_component<engine::Animator>();
    a->set_controller(controller);
    crowd.push_back(a);
  }
  const float dt = 1.0f / 60;
  uint64_t frame = 0;
  for (auto _ : state) {
    // Every character changes its mind now and then, as pedestrians do.
    for (int i = 0; i < count; ++i) {
      engine::Animator* a = crowd[static_cast<size_t>(i)];
      // The cycle lasts 600 frames, 10 s at this dt, and each figure runs 37 frames ahead of the
      // one before, so state changes are spread over the frames. Figure 10 in frame 300 is at
      // phase 70: standing, look-around over.
      int phase = static_cast<int>((frame + static_cast<uint64_t>(i) * 37) % 600);
      float want = phase < 150 ? 0 : phase < 400 ? 0.5f : 1;
      a->set_float("WalkSpeed", want, 0.3f, dt);
      a->set_bool("Idels", phase < 60);
      // The phase grows by one a frame, so this equality holds for one frame per cycle, in the
      // middle of the run stretch.
      if (phase == 450) a->set_trigger("Punch");
    }
    world.tick(dt);
    ++frame;
    // Read after the tick so that it covers this frame. The metric is in milliseconds and the
    // benchmark wants seconds; UseManualTime makes this value the reported time.
    state.SetIterationTime(world.metrics().get("anim.frame_ms") / 1000.0);
  }
  state.counters["characters"] = count;
}

void BM_AnimateCrowdByTransform(benchmark::State& state) {
  run_crowd(state, false);
}
void BM_AnimateCrowdThroughControllers(benchmark::State& state) {
  run_crowd(state, true);
}

BENCHMARK(BM_AnimateCrowdByTransform)
    ->Arg(200)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimateCrowdThroughControllers)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
