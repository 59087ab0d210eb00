// The generated sounds.
#include <gtest/gtest.h>

#include <cmath>

#include "content/sound/SoundSynth.h"

namespace content {
namespace {

// Synthesises the clips by name and checks that they have samples, stay within full scale, repeat
// exactly and loop smoothly.
TEST(SoundSynth, every_clip_is_audible_bounded_and_short) {
  for (const std::string& name : sound_names()) {
    auto s = synth_sound(name);
    ASSERT_FALSE(s.empty()) << name;
    // At kSoundRate samples a second this allows five seconds.
    EXPECT_LE(s.size(), static_cast<size_t>(kSoundRate * 5)) << name;
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.05f) << name << " is silent";
  }
}

TEST(SoundSynth, the_game_finds_each_sound_it_needs_by_name) {
  for (const char* n : {"engine_loop", "horn", "skid", "crash_1", "door_open", "door_close",
                        "gunshot", "reload", "punch_1", "footstep_1", "footstep_2", "footstep_3",
                        "siren", "scream_1", "splash", "rain", "music_menu", "music_city"})
    EXPECT_FALSE(synth_sound(n).empty()) << n;
  // An unknown name gives an empty clip, so a misspelt one shows up as missing samples.
  EXPECT_TRUE(synth_sound("no_such_sound").empty());
}

TEST(SoundSynth, the_same_name_gives_the_same_samples) {
  EXPECT_EQ(synth_sound("crash_2"), synth_sound("crash_2"));
  EXPECT_NE(synth_sound("crash_1"), synth_sound("crash_2"));
}

TEST(SoundSynth, the_engine_loop_joins_without_a_click) {
  auto s = synth_sound("engine_loop");
  // When looping, the last sample is followed by the first, so a large step between them would be
  // heard.
  EXPECT_NEAR(s.front(), s.back(), 0.1f);
}

}  // namespace
}  // namespace content
