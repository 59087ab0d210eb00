/*
 * Plays generated sine waves through AudioSource components and measures the mixed output. The
 * fixture owns a world, an audio system on a loopback device and a camera whose direction decides
 * what is left and right. simulate() ticks the world and pulls one frame of sound after each tick,
 * and Mix turns the samples into loudness and frequency. When pitch or volume changes during
 * playback, a short run is thrown away before the next measurement.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFrame = 1.0f / 60;

std::shared_ptr<AudioClip> sine(float hz, float seconds, int rate = 48000) {
  std::vector<float> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(2 * kPi * hz * i / rate);
  return AudioClip::from_samples(std::move(s), rate, 1, "sine");
}

struct Mix {
  std::vector<float> left, right;
  float rms_left() const { return rms(left); }
  float rms_right() const { return rms(right); }
  static float rms(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v) sum += double(x) * x;
    return v.empty() ? 0 : static_cast<float>(std::sqrt(sum / v.size()));
  }
  // Rising zero crossings per second of the left channel.
  float frequency() const {
    // The window length sets the resolution: over 0.4 s, one crossing more or less shifts the
    // result by 2.5 Hz, which a test's tolerance has to cover.
    int rising = 0;
    for (size_t i = 1; i < left.size(); ++i)
      if (left[i - 1] < 0 && left[i] >= 0) ++rising;
    return rising * float(AudioSystem::loopback_rate()) / left.size();
  }
};

// A world with a loopback audio device and the main camera at the origin,
// looking along +z; simulate() mixes exactly the sound of the frames it runs.
class AudioFixture : public ::testing::Test {
 protected:
  // Members are initialised in this order, and both the audio system and the camera are built from
  // the world, so it has to stay first.
  engine::World world;
  AudioSystem* audio = engine::install_audio(world, {.loopback_for_tests = true});
  SceneObject* camera = make_camera();

  SceneObject* make_camera() {
    SceneObject* c = world.create_object("Main Camera");
    c->set_tag("MainCamera");
    return c;
  }
  // Playback is left to the caller, who can still change fields before play(). A blend of 0 makes
  // the source ignore its position, 1 makes it fully three-dimensional.
  AudioSource* add_source(Vec3 at, std::shared_ptr<AudioClip> clip, float blend = 1) {
    SceneObject* o = world.create_object("speaker");
    o->set_position(at);
    auto* s = o->add_component<AudioSource>();
    s->clip = std::move(clip);
    s->spatial_blend = blend;
    return s;
  }
  // Runs frames for `seconds` and returns the mix; `skip` seconds at the start are left out
  // (the device fades new voices in).
  Mix simulate(float seconds, float skip = 0) {
    Mix m;
    // Rounds rather than truncates, so that 0.5 s is 30 frames even when the float quotient falls
    // just short.
    int frames = static_cast<int>(std::lround(seconds / kFrame));
    int per_frame = AudioSystem::loopback_rate() / 60;
    for (int f = 0; f < frames; ++f) {
      world.tick(kFrame);
      // Rendering follows the tick, so a change the tick passes on is heard in the same frame.
      // Skipped frames are rendered too, which keeps the sound level with world time.
      std::vector<float> out = audio->render_loopback(per_frame);
      // With a skip of 0.1 the first six frames are dropped; the small margin keeps rounding from
      // letting in the sixth, which ends at 0.1 s.
      if ((f + 1) * kFrame <= skip + 1e-6f) continue;
      for (size_t i = 0; i + 1 < out.size(); i += 2) {
        m.left.push_back(out[i]);
        m.right.push_back(out[i + 1]);
      }
    }
    return m;
  }
};

TEST_F(AudioFixture, LoopbackDeviceIsOpen) {
  ASSERT_TRUE(audio->has_device());
  EXPECT_EQ(audio->render_loopback(100).size(), 200u);
}

TEST_F(AudioFixture, PitchOneAndAHalfPlaysA440HzClipAt660Hz) {
  AudioSource* s = add_source({0, 0, 2}, sine(440, 2), 0);
  s->play();
  EXPECT_NEAR(simulate(0.5f, 0.1f).frequency(), 440, 4);
  s->pitch = 1.5f;
  // Discards the change-over. In all, the test uses 0.5 + 0.6 * 1.5 = 1.4 s of the clip, so its 2
  // s can't run out during the second measurement.
  simulate(0.1f);
  EXPECT_NEAR(simulate(0.5f).frequency(), 660, 6);
}

// Volume and pitch go to the sound device each frame: NaN or an infinity is
// refused there, the source plays on with its last good value, and it logs once.
TEST_F(AudioFixture, NonFiniteVolumeOrPitchIsRefusedAndTheLastGoodValueKept) {
  const float bad_values[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
  // The unary plus turns each lambda into a plain function pointer, giving both list elements one
  // type. Two fields and three bad values make six cases, each with a source of its own.
  for (float* (*field)(AudioSource&) :
       {+[](AudioSource& s) { return &s.volume; }, +[](AudioSource& s) { return &s.pitch; }})
    for (float bad : bad_values) {
      AudioSource* s = add_source({0, 0, 2}, sine(440, 3), 0);
      s->volume = 0.5f;
      s->pitch = 1.5f;
      s->play();
      Mix before = simulate(0.4f, 0.1f);
      engine::LogCapture log;
      *field(*s) = bad;
      // This run lets the bad value be refused and the good one put back. Writing the bad value
      // again must be refused as well, yet add no second log line.
      simulate(0.1f);
      *field(*s) = bad;
      Mix after = simulate(0.4f);
      EXPECT_EQ(s->volume, 0.5f);
      EXPECT_EQ(s->pitch, 1.5f);
      EXPECT_NEAR(after.frequency(), before.frequency(), 6) << bad;
      EXPECT_NEAR(after.rms_left(), before.rms_left(), 0.1f * before.rms_left()) << bad;
      EXPECT_EQ(log.count("refused a non-finite value"), 1) << bad;
      world.destroy(&s->object());
      simulate(0.1f);
    }
  engine::LogCapture log;
  audio->set_volume(0.8f);
  audio->set_volume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(audio->volume(), 0.8f);
  EXPECT_EQ(log.count("refused a non-finite value"), 1);
}

// Positive yaw turns the camera from +z towards +x. At 90 degrees it looks along +x with -z on its
// right, and at 180 its right is -x.
struct PanCase {
  const char* name;
  Vec3 source;
  float camera_yaw;  // degrees about y
  bool louder_right;
};

class Panning : public AudioFixture, public ::testing::WithParamInterface<PanCase> {};

TEST_P(Panning, SourceToTheListenersSideIsLouderInThatEar) {
  camera->set_euler({0, GetParam().camera_yaw, 0});
  AudioSource* s = add_source(GetParam().source, sine(300, 2));
  s->play();
  Mix m = simulate(0.3f, 0.1f);
  float right = m.rms_right(), left = m.rms_left();
  ASSERT_GT(right + left, 0.01f);
  if (GetParam().louder_right)
    EXPECT_GT(right, 2 * left);
  else
    EXPECT_GT(left, 2 * right);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, Panning,
    ::testing::Values(PanCase{"PlusXIsRight", {5, 0, 0}, 0, true},
                      PanCase{"MinusXIsLeft", {-5, 0, 0}, 0, false},
                      PanCase{"TurnedAroundPlusXIsLeft", {5, 0, 0}, 180, false},
                      PanCase{"FacingPlusXThenMinusZIsRight", {0, 0, -5}, 90, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, TwoDimensionalSourceIsCentredWhereverItIs) {
  AudioSource* s = add_source({20, 0, 0}, sine(300, 2), 0);
  s->play();
  Mix m = simulate(0.3f, 0.1f);
  EXPECT_GT(m.rms_left(), 0.05f);
  EXPECT_NEAR(m.rms_left(), m.rms_right(), 0.02f * m.rms_left());
}

// The expected ratio is near loudness over far. Loudness follows min_distance / d, with d held
// between the minimum and the maximum: for 2 m and 8 m with a maximum of 4, that is 1/2 against
// 1/4, so 2.
struct DistanceCase {
  float near_m, far_m, min_distance, max_distance, expected_ratio;
};

class Distance : public AudioFixture, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(Distance, ThreeDimensionalSourceFadesInverselyBetweenItsMinimumAndMaximumDistance) {
  const DistanceCase& c = GetParam();
  auto measure = [&](float z) {
    AudioSource* s = add_source({0, 0, z}, sine(300, 2));
    s->min_distance = c.min_distance;
    s->max_distance = c.max_distance;
    s->play();
    float rms = simulate(0.3f, 0.1f).rms_left();
    // Stopped sources stay in the world, so the near one must have gone quiet before the far one
    // is measured.
    s->stop();
    simulate(0.05f);
    return rms;
  };
  float near_rms = measure(c.near_m);
  float far_rms = measure(c.far_m);
  EXPECT_NEAR(near_rms / far_rms, c.expected_ratio, 0.05f * c.expected_ratio);
}

INSTANTIATE_TEST_SUITE_P(Ranges, Distance,
                         ::testing::Values(DistanceCase{2, 8, 1, 500, 4},
                                           DistanceCase{0.5f, 1, 1, 500, 1},  // inside the minimum
                                           DistanceCase{2, 8, 1, 4, 2},       // beyond the maximum
                                           DistanceCase{8, 16, 8, 500, 2}));

TEST_F(AudioFixture, GlobalVolumeScalesTheOutput) {
  AudioSource* s = add_source({0, 0, 1}, sine(300, 3), 0);
  s->play();
  float full = simulate(0.3f, 0.1f).rms_left();
  audio->set_volume(0.5f);
  simulate(0.1f);
  float half = simulate(0.3f).rms_left();
  audio->set_volume(0);
  simulate(0.1f);
  float none = simulate(0.2f).rms_left();
  EXPECT_GT(full, 0.05f);
  EXPECT_NEAR(half / full, 0.5f, 0.02f);
  EXPECT_LT(none, 1e-4f);
}

TEST_F(AudioFixture, FinishedClipReportsNotPlayingAndFallsSilent) {
  // The clip is six frames long. Checking after five and after seven leaves a frame on each side,
  // so rounding at the exact end can't matter.
  AudioSource* s = add_source({0, 0, 1}, sine(300, 0.1f), 0);
  s->play();
  EXPECT_TRUE(s->is_playing());
  simulate(5 * kFrame);  // 0.083 s
  EXPECT_TRUE(s->is_playing());
  simulate(2 * kFrame);  // 0.117 s
  EXPECT_FALSE(s->is_playing());
  EXPECT_LT(simulate(0.1f).rms_left(), 1e-4f);
}

TEST_F(AudioFixture, OneShotsCountAsPlayingUntilTheyEnd) {
  AudioSource* s = add_source({0, 0, 1}, nullptr, 0);
  s->play_one_shot(sine(500, 0.2f), 1);
  EXPECT_TRUE(s->is_playing());
  EXPECT_GT(simulate(0.1f, 0.05f).rms_left(), 0.05f);
  EXPECT_TRUE(s->is_playing());
  simulate(0.15f);
  EXPECT_FALSE(s->is_playing());
}

TEST_F(AudioFixture, LoopingClipKeepsPlayingPastItsEnd) {
  AudioSource* s = add_source({0, 0, 1}, sine(300, 0.1f), 0);
  s->loop = true;
  s->play();
  Mix m = simulate(0.5f, 0.3f);
  EXPECT_TRUE(s->is_playing());
  EXPECT_GT(m.rms_left(), 0.05f);
  s->stop();
  EXPECT_FALSE(s->is_playing());
}

TEST_F(AudioFixture, PausedSourceIsSilentAndNotPlayingAndResumesWhereItWas) {
  AudioSource* s = add_source({0, 0, 1}, sine(300, 1), 0);
  s->play();
  simulate(0.2f);
  s->pause();
  // Read after pause(): the position has to stay exactly here while paused, and then grow by just
  // the 0.2 s that run after unpause().
  float at = s->time();
  EXPECT_FALSE(s->is_playing());
  EXPECT_LT(simulate(0.3f, 0.05f).rms_left(), 1e-4f);
  EXPECT_EQ(s->time(), at);
  s->unpause();
  EXPECT_GT(simulate(0.2f, 0.05f).rms_left(), 0.05f);
  EXPECT_NEAR(s->time(), at + 0.2f, 1e-4f);
}

TEST_F(AudioFixture, TimeScaleZeroHoldsOnlySourcesThatAskForIt) {
  AudioSource* held = add_source({0, 0, 1}, sine(300, 0.2f), 0);
  held->pause_with_time_scale = true;
  AudioSource* dialogue = add_source({0, 0, 1}, sine(300, 0.2f), 0);
  held->play();
  dialogue->play();
  world.time().time_scale = 0;
  simulate(0.5f);
  // A source held by the time scale counts as playing although it is silent, unlike one stopped by
  // pause(), for which is_playing() is false.
  EXPECT_TRUE(held->is_playing());
  EXPECT_FALSE(dialogue->is_playing());  // a paused game still lets a line end
  EXPECT_LT(simulate(0.1f).rms_left(), 1e-4f);
  world.time().time_scale = 1;
  simulate(0.3f);
  EXPECT_FALSE(held->is_playing());
}

TEST_F(AudioFixture, DeactivatingTheObjectStopsItsSourceAndPlayOnAwakeStartsItAgain) {
  AudioSource* s = add_source({0, 0, 1}, sine(300, 1), 0);
  // The flag is set on a source that already sits on an active object, so the object is switched
  // off and on again for it to act.
  s->play_on_awake = true;
  s->object().set_active(false);
  s->object().set_active(true);
  EXPECT_TRUE(s->is_playing());
  s->object().set_active(false);
  EXPECT_FALSE(s->is_playing());
  s->play();  // an inactive source cannot play
  EXPECT_FALSE(s->is_playing());
}

TEST_F(AudioFixture, CopiedSourceTakesTheSettingsButNotThePlayback) {
  AudioSource* s = add_source({0, 0, 1}, sine(300, 1), 0);
  s->volume = 0.3f;
  s->min_distance = 8;
  s->play();
  SceneObject* copy = world.instantiate(s->object());
  auto* c = copy->get_component<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->volume, 0.3f);
  EXPECT_EQ(c->min_distance, 8);
  EXPECT_EQ(c->clip, s->clip);
  EXPECT_FALSE(c->is_playing());
  c->play();
  simulate(0.1f);
  EXPECT_TRUE(c->is_playing());
  world.destroy(copy);
  // The original is about 0.2 s into its 1 s clip here, so destroying the copy must leave it
  // playing.
  simulate(0.1f);
  EXPECT_TRUE(s->is_playing());
}

TEST(AudioWithoutDevice, SilentSystemSaysSoAndClipsStillEndOnTime) {
  engine::LogCapture log;
  engine::World world;
  AudioSystem* audio = engine::install_audio(world, {.silent = true});
  EXPECT_FALSE(audio->has_device());
  EXPECT_EQ(log.count("runs silent"), 1);
  auto* s = world.create_object("speaker")->add_component<AudioSource>();
  s->clip = sine(300, 0.1f);
  s->play();
  // No samples are pulled in this test, so the clip must end by world time alone.
  world.simulate(5 * kFrame);
  EXPECT_TRUE(s->is_playing());
  world.simulate(2 * kFrame);
  EXPECT_FALSE(s->is_playing());
  EXPECT_TRUE(audio->render_loopback(10).empty());
}

}  // namespace
