/*
 * Plays timelines in a small world and checks what their tracks do to other objects. Each test
 * installs the media system, puts a Timeline on a director object, adds tracks, lets game time run
 * and then looks at the objects the tracks drive. Playback starts by itself, so the tracks are
 * added before the first tick. Method events are observed through a recording component on the
 * same object as the timeline, which notes the game time of each call.
 */
#include "engine/media/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/media/MediaSystem.h"

using engine::SceneObject;
using engine::Timeline;
using engine::Vec3;

namespace {

// Notes when each named method is called, in game time.
class Cinematic : public engine::Behaviour {
  ENGINE_COMPONENT(Cinematic)
  struct Call {
    std::string name;
    double at;
  };
  std::vector<Call> calls;
  // Makes the methods callable by name, which is how the timeline's events reach them. The lambda
  // may keep the bare pointer n, because string literals live as long as the program.
  void list_methods(engine::MethodList& m) override {
    for (const char* n : {"Begin", "ChangeDialogsControls", "End"})
      m.add(n, [this, n] { calls.push_back({n, world().time().time}); });
  }
  int count(const std::string& n) const {
    int c = 0;
    // The comparison gives true or false, which is added as 1 or 0.
    for (const auto& k : calls) c += k.name == n;
    return c;
  }
  // Time of the first call with this name, or -1 if there was none. As -1 lies before every
  // expected time, a missing call also fails the check for early ones.
  double when(const std::string& n) const {
    for (const auto& k : calls)
      if (k.name == n) return k.at;
    return -1;
  }
};

// The name becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores.
struct FrameCase {
  const char* name;
  float frame;  // seconds per frame
};

class TimelineTracks : public ::testing::TestWithParam<FrameCase> {};

TEST_P(TimelineTracks, ActivationAndEventsHappenAtTheirTimesThenItStops) {
  float dt = GetParam().frame;
  engine::World world;
  engine::install_media(world);
  SceneObject* actor = world.create_object("Actor");
  SceneObject* director = world.create_object("Director");
  // Kept inactive while the tracks are added, so that playback cannot start on a half-built
  // timeline.
  director->set_active(false);
  auto* log = director->add_component<Cinematic>();
  auto* t = director->add_component<Timeline>();
  t->add_activation(actor, 0.5f, 1.5f);
  t->add_event(0, "Begin");
  t->add_event(0.75f, "ChangeDialogsControls");
  t->add_event(2.0f, "End");
  // The length comes from the last thing on the tracks: the clip ends at 1.5 but the final event
  // lies at 2.0.
  EXPECT_FLOAT_EQ(t->duration(), 2.0f);
  director->set_active(true);  // plays on creation
  EXPECT_TRUE(t->is_playing());
  EXPECT_FALSE(actor->active_self()) << "inactive before its clip starts";

  bool was_active_inside = false;
  double ended_at = -1;
  // The limit of 1000 frames keeps a timeline that never stops from hanging the test; at 60 frames
  // a second about 120 are enough.
  for (int i = 0; i < 1000 && t->is_playing(); ++i) {
    world.tick(dt);
    double now = world.time().time;
    if (t->is_playing()) {
      // Within a frame of the track's edges it may be either; well inside it is exact.
      if (now > 0.5 + 1e-4 && now < 1.5 - 1e-4) {
        EXPECT_TRUE(actor->active_self()) << now;
        was_active_inside = true;
      }
      if (now < 0.5 - 1e-4 || now > 1.5 + 1e-4) {
        EXPECT_FALSE(actor->active_self()) << now;
      }
    } else {
      ended_at = now;
    }
  }
  // A frame longer than the clip's one second could step right over it, so the check is waived for
  // such steps.
  EXPECT_TRUE(was_active_inside || dt > 1.0f);
  EXPECT_FALSE(t->is_playing());
  EXPECT_NEAR(ended_at, 2.0, dt + 1e-4);
  // The time is held at the length. With frames of 0.37 s the last tick reaches 2.22, yet the
  // timeline reads 2.0.
  EXPECT_FLOAT_EQ(t->time(), 2.0f);
  for (const char* n : {"Begin", "ChangeDialogsControls", "End"}) EXPECT_EQ(log->count(n), 1) << n;
  double times[] = {0, 0.75, 2.0};
  const char* names[] = {"Begin", "ChangeDialogsControls", "End"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(log->when(names[i]), times[i] - 1e-4) << names[i] << " never early";
    // An event fires on the first frame that reaches its time. With frames of 0.37 s the one at
    // 0.75 is due at 1.11, which is 0.36 late and still within one frame.
    EXPECT_LT(log->when(names[i]), times[i] + dt + 1e-4) << names[i] << " at most a frame late";
  }
  // Runs on past the end to show that the last event does not fire a second time.
  world.simulate(1.0f, dt);
  EXPECT_EQ(log->count("End"), 1) << "nothing more after the end";
}

INSTANTIATE_TEST_SUITE_P(Timeline, TimelineTracks,
                         ::testing::Values(FrameCase{"sixty_fps", 1.0f / 60},
                                           FrameCase{"ten_fps", 0.1f},
                                           FrameCase{"uneven_frames", 0.37f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Timeline, PathCarriesItsObjectThroughTheKeys) {
  engine::World world;
  engine::install_media(world);
  SceneObject* cam = world.create_object("CinematicCamera");
  auto* t = world.create_object("Director")->add_component<Timeline>();
  engine::Quat facing = engine::angle_axis(90, {0, 1, 0});
  t->add_path(cam, {{0, {0, 2, 0}}, {1, {10, 2, 0}, facing}, {2, {10, 2, 10}, facing}}, false,
              false);
  struct Row {
    float at;
    Vec3 where;
  };
  float now = 0;
  for (Row r : {Row{0.5f, {5, 2, 0}}, Row{1.0f, {10, 2, 0}}, Row{1.25f, {10, 2, 2.5f}},
                Row{2.0f, {10, 2, 10}}}) {
    // The rows hold times since the start, so only the difference from the previous row is
    // simulated.
    world.simulate(r.at - now, 0.05f);
    now = r.at;
    // At 1.25 s the object is a quarter of the way along the second leg, so z is 2.5 out of 10.
    EXPECT_NEAR(glm::length(cam->position() - r.where), 0, 1e-3f) << r.at;
  }
  EXPECT_LT(engine::angle_between(cam->rotation(), facing), 0.1f);
  world.simulate(1.0f);
  EXPECT_NEAR(glm::length(cam->position() - Vec3(10, 2, 10)), 0, 1e-3f) << "holds at the end";
}

TEST(Timeline, SmoothPathPassesThroughEveryKey) {
  engine::World world;
  engine::install_media(world);
  SceneObject* rig = world.create_object("Rig");
  auto* t = world.create_object("Director")->add_component<Timeline>();
  t->add_path(rig, {{0, {0, 0, 0}}, {1, {4, 0, 0}}, {2, {4, 0, 4}}, {3, {0, 0, 4}}});
  world.simulate(1.0f, 0.05f);
  EXPECT_NEAR(glm::length(rig->position() - Vec3(4, 0, 0)), 0, 1e-3f);
  world.simulate(0.5f, 0.05f);
  // At 1.5 s the object is between two keys that both have x = 4. A straight line would stay at 4,
  // so a larger x proves that the path is curved.
  EXPECT_GT(rig->position().x, 4) << "the curve swings out past the corner";
  world.simulate(0.5f, 0.05f);
  EXPECT_NEAR(glm::length(rig->position() - Vec3(4, 0, 4)), 0, 1e-3f);
}

TEST(Timeline, AnimationTrackPosesOverTheCharactersAnimator) {
  engine::World world;
  engine::install_media(world);
  SceneObject* who = world.create_object("Actor");
  // The chain of bones exists before the Skeleton component is added to its root.
  SceneObject* head = who->add_child("Hips")
                          ->add_child("Spine")
                          ->add_child("Chest")
                          ->add_child("UpperChest")
                          ->add_child("Neck")
                          ->add_child("Head");
  who->add_component<engine::Skeleton>();
  auto look_left = std::make_shared<engine::AnimationClip>("look_left", 1, true);
  look_left->add_rotation_key(engine::HumanBone::Head, 0, Vec3(0, -60, 0));
  auto c = std::make_shared<engine::AnimatorController>("idle");
  c->add_state("Idle", look_left);
  who->add_component<engine::Animator>()->set_controller(c);

  auto look_right = std::make_shared<engine::AnimationClip>("look_right", 1, false);
  look_right->add_rotation_key(engine::HumanBone::Head, 0, Vec3(0, 60, 0));
  auto* t = world.create_object("Director")->add_component<Timeline>();
  // The clip covers 0.5 to 1.5 s, and the pose is read at 0.25, 0.75 and 1.75 s: before, during
  // and after it.
  t->add_animation(who, look_right, 0.5f, 1.5f);
  world.simulate(0.25f);
  // Angles read back lie in 0..360, so the -60 of look_left shows as 300.
  EXPECT_NEAR(engine::euler_from_quat(head->local_rotation()).y, 300, 0.5f) << "the animator's";
  world.simulate(0.5f);
  EXPECT_NEAR(engine::euler_from_quat(head->local_rotation()).y, 60, 0.5f) << "the timeline's";
  world.simulate(1.0f);
  EXPECT_FALSE(t->is_playing());
  EXPECT_NEAR(engine::euler_from_quat(head->local_rotation()).y, 300, 0.5f)
      << "the animator's again";
}

TEST(Timeline, AudioCuesGoToTheGamesPlayer) {
  engine::World world;
  auto* media = engine::install_media(world);
  std::vector<std::string> heard;
  SceneObject* radio = world.create_object("Radio");
  media->set_audio_player([&](std::string_view clip, SceneObject* at) {
    // A cue without an object passes null, which is written down as "everywhere".
    heard.push_back(std::string(clip) + "@" + (at ? at->name() : "everywhere"));
  });
  auto* t = world.create_object("Director")->add_component<Timeline>();
  // Added first but due later, so the expected order shows that cues play by time and not in the
  // order they were added.
  t->add_audio("Siren", 0.2f, radio);
  t->add_audio("Music", 0.0f);
  world.simulate(0.5f);
  EXPECT_EQ(heard, (std::vector<std::string>{"Music@everywhere", "Siren@Radio"}));
}

TEST(Timeline, DestroyingItsObjectStopsItAndLeavesTheOthersAlone) {
  engine::World world;
  engine::install_media(world);
  SceneObject* actor = world.create_object("Actor");
  SceneObject* director = world.create_object("Director");
  auto* log = director->add_component<Cinematic>();
  auto* t = director->add_component<Timeline>();
  // Inactive is chosen on purpose: a normal stop would switch the actor off, so an actor that is
  // still active shows that destruction skipped that step.
  t->add_activation(actor, 0, 2, engine::AfterPlay::Inactive);
  t->add_event(1.0f, "End");
  world.simulate(0.5f);
  EXPECT_TRUE(actor->active_self());
  // The raw pointer dangles once the director is destroyed, while the Ref can still be asked
  // whether its target exists.
  engine::Ref<Cinematic> alive(log);
  world.destroy(director);
  world.simulate(1.0f);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(actor->active_self()) << "a destroyed timeline sets nothing on its way out";
}

TEST(Timeline, StoppingAppliesWhatActivationTracksLeaveBehind) {
  engine::World world;
  engine::install_media(world);
  SceneObject* a = world.create_object("ShownAfter");
  SceneObject* b = world.create_object("Reverted");
  // Switched off before playback begins, so that this is the state Revert has to bring back.
  b->set_active(false);
  auto* t = world.create_object("Director")->add_component<Timeline>();
  t->add_activation(a, 1, 2, engine::AfterPlay::Active);
  t->add_activation(b, 0, 2, engine::AfterPlay::Revert);
  world.simulate(0.5f);
  // Its clip starts at 1 s, so at 0.5 s the track still holds the object inactive.
  EXPECT_FALSE(a->active_self());
  EXPECT_TRUE(b->active_self());
  t->stop();
  EXPECT_FALSE(t->is_playing());
  // Stopped before its clip has even begun, the object still gets the state chosen for afterwards.
  EXPECT_TRUE(a->active_self());
  EXPECT_FALSE(b->active_self());
}

TEST(Timeline, TimeScaleZeroHoldsItAndLoopingStartsOver) {
  engine::World world;
  engine::install_media(world);
  auto* director = world.create_object("Director");
  auto* log = director->add_component<Cinematic>();
  auto* t = director->add_component<Timeline>();
  t->add_event(0, "Begin");
  // The single event lies at time 0, so the length of a loop has to be given explicitly.
  t->length = 1;
  t->loop = true;
  world.simulate(0.5f);
  world.time().time_scale = 0;
  world.simulate(2.0f);
  // Two seconds were simulated at a scale of 0, and the timeline has not moved from 0.5.
  EXPECT_NEAR(t->time(), 0.5f, 0.02f);
  world.time().time_scale = 1;
  world.simulate(2.0f);
  EXPECT_TRUE(t->is_playing());
  // Playback covers 0.5 + 2.0 = 2.5 s in all, so loops of one second begin at 0, 1 and 2.
  EXPECT_EQ(log->count("Begin"), 3) << "once at the start and once per loop";
}

}  // namespace
