// The player's footsteps: walking the street through the joystick sounds a step
// each time a foot lands, and standing still sounds none.
#include <vector>

#include "engine/anim/Clips.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/player/FootStep.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

struct Foot {
  engine::SceneObject* obj = nullptr;
  engine::AudioSource* source = nullptr;
  game::FootStep* step = nullptr;
  bool was_playing = false;
  int steps = 0;           // rising edges of the source playing
  int playing_frames = 0;  // frames it was playing
};

class FootstepsScenario : public PlayRun {
 protected:
  void SetUp() override {
    start_in_city();
    ASSERT_FALSE(player->WaitingFalling);
    for (const auto& ref : player->FootSteps) {
      Foot f;
      f.obj = ref.get();
      ASSERT_NE(f.obj, nullptr);
      f.source = f.obj->get_component<engine::AudioSource>();
      f.step = f.obj->get_component<game::FootStep>();
      ASSERT_NE(f.source, nullptr);
      ASSERT_NE(f.step, nullptr);
      feet.push_back(f);
    }
    ASSERT_EQ(feet.size(), 2u);
  }
  // Runs frame by frame, counting each foot's sounds as they start.
  void run(float seconds) {
    int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) {
      simulate(1.0f / 60);
      for (Foot& f : feet) {
        bool playing = f.source->is_playing();
        if (playing && !f.was_playing) ++f.steps;
        if (playing) ++f.playing_frames;
        f.was_playing = playing;
      }
    }
  }
  int total_steps() const { return feet[0].steps + feet[1].steps; }

  std::vector<Foot> feet;
};

TEST_F(FootstepsScenario, EachFootHasItsSourceAndTheFootstepClips) {
  for (const Foot& f : feet) {
    EXPECT_EQ(f.obj->tag(), "FootStep");
    ASSERT_EQ(f.step->FootStepsS.size(), 3u) << "the three generated footsteps";
    for (const auto& clip : f.step->FootStepsS) {
      ASSERT_NE(clip, nullptr);
      EXPECT_GT(clip->length(), 0.05f);
      EXPECT_LT(clip->length(), 0.3f) << "a short sound, over before the other foot lands";
    }
    EXPECT_FALSE(f.source->loop) << "a step is one short sound";
  }
}

TEST_F(FootstepsScenario, WalkingSoundsAStepEachTimeAFootLands) {
  run(1);
  EXPECT_EQ(total_steps(), 0) << "standing still";
  script("+1 joystick MoveJoy 0 1\n+301 joystick MoveJoy 0 0");
  run(5);
  // Each foot lands once in each stride of the walk clip (about 1.1 s), less the
  // start from standing; more than one sound a stride would be a rattle.
  const float strides = 5 / engine::clips::walk()->length();
  for (const Foot& f : feet) {
    EXPECT_GE(f.steps, static_cast<int>(strides * 0.75f)) << "a step each stride";
    EXPECT_LE(f.steps, static_cast<int>(strides) + 1) << "one sound per landing";
    EXPECT_LT(f.playing_frames, 5 * 60 / 3) << "short steps, not one continuous sound";
  }
  EXPECT_GE(total_steps(), 8) << "more than a step and a half a second";
  // Letting go: the player stops within a second and then stands in silence.
  run(1.5f);
  int before = total_steps();
  run(2);
  EXPECT_EQ(total_steps(), before) << "standing still again";
}

}  // namespace
}  // namespace scenario
