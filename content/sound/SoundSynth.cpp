/*
 * Computes the game's sound clips as mono samples from sine waves and seeded noise. A table maps
 * each clip name to a function that builds it: sound_names lists the table's keys, and synth_sound
 * looks a name up and runs its function. Those functions lean on make, which steps through time
 * and clamps the result, while burst, ricochet and music add the shapes that several clips share.
 * Seeds are fixed in the table and noise state lives only for one build, so a clip comes out the
 * same each time.
 */
#include "content/sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace content {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A small deterministic noise source (xorshift), so clips never depend on the game's random.
struct Noise {
  uint32_t s;
  // Zero would stay zero through every shift and xor, so seed 0 becomes 1.
  explicit Noise(uint32_t seed) : s(seed ? seed : 1) {}
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The 32-bit state over 2^31 lies in 0..2; taking off 1 centres it on -1..1.
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// Calls f once per sample in time order, so f may carry state such as a noise source or filter
// from one sample to the next. The count is cut to a whole number: 0.25 s x 22050 = 5512.5 gives
// 5512 samples.
std::vector<float> make(float seconds, const std::function<float(float, int)>& f) {
  int n = static_cast<int>(seconds * kSoundRate);
  std::vector<float> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    out[i] = std::clamp(f(static_cast<float>(i) / kSoundRate, i), -1.0f, 1.0f);
  return out;
}

// Falls to about 0.37 after 1 / rate seconds: rate 20 gets there in 0.05 s.
float decay(float t, float rate) {
  return std::exp(-t * rate);
}

// A short burst of filtered noise with a fast decay: hits, shots, steps.
std::vector<float> burst(float seconds, float rate, float tone, float brightness, uint32_t seed) {
  Noise n(seed);
  float low = 0;
  return make(seconds, [&](float t, int) {
    // One-pole low-pass: each sample moves `low` by the share `brightness` towards fresh noise, so
    // 0.9 stays sharp and 0.15 sounds dull.
    low += (n.next() - low) * brightness;
    return (low * 0.8f + 0.4f * std::sin(kTwoPi * tone * t)) * decay(t, rate);
  });
}

// A bullet glancing off metal: a falling whine over a little grit. `seed` 0: no grit.
std::vector<float> ricochet(float from_hz, float fall_hz, float rate, uint32_t seed) {
  Noise n(seed);
  return make(0.3f, [&](float t, int) {
    float grit = seed ? 0.15f * n.next() * decay(t, 40) : 0.0f;
    // The pitch heard falls at twice fall_hz, because t multiplies the frequency that already
    // drops with t. From 2500 with a fall of 4000 it reaches 2500 - 2 x 4000 x 0.3 = 100 Hz at the
    // end.
    return (0.35f * std::sin(kTwoPi * (from_hz - fall_hz * t) * t) + grit) * decay(t, rate);
  });
}

// A looping note pattern for music.
std::vector<float> music(const std::vector<float>& notes, float beat, float base) {
  float length = beat * static_cast<float>(notes.size());
  return make(length, [&](float t, int) {
    // The remainder keeps k in range even if rounding carries t / beat up to the note count.
    size_t k = static_cast<size_t>(t / beat) % notes.size();
    float local = std::fmod(t, beat);
    // Notes are semitones above base: 12 doubles the frequency, so 220 Hz becomes 440.
    float f = base * std::pow(2.0f, notes[k] / 12.0f);
    // Each note swells over 1 / 40 s, which avoids a click at its start, then dies away until the
    // next beat.
    float env = std::min(1.0f, local * 40) * decay(local, 3);
    float bass = 0.25f * std::sin(kTwoPi * base * 0.5f * t);
    return 0.35f * env * (std::sin(kTwoPi * f * t) + 0.3f * std::sin(kTwoPi * 2 * f * t)) + bass;
  });
}

using Maker = std::function<std::vector<float>()>;

// Built on first use. The map only holds the functions; no samples are made until one is called.
const std::map<std::string, Maker>& makers() {
  static const std::map<std::string, Maker> m = {
      {"engine_loop",
       [] {
         // Exactly 30 firing cycles of 40 Hz per 0.75 s, so the loop has no seam.
         return make(0.75f, [](float t, int) {
           float f = 40;
           return 0.5f * std::sin(kTwoPi * f * t) + 0.25f * std::sin(kTwoPi * 2 * f * t) +
                  0.12f * std::sin(kTwoPi * 4 * f * t);
         });
       }},
      {"horn",
       [] {
         return make(0.6f, [](float t, int) {
           // The sign of a sine makes a square wave. Two at 0.3 add up to 0.6 at most, below the
           // clamp.
           float sq = std::sin(kTwoPi * 420 * t) > 0 ? 0.3f : -0.3f;
           float sq2 = std::sin(kTwoPi * 500 * t) > 0 ? 0.3f : -0.3f;
           // Full level until 0.55 s, then a straight fade to zero over the last 0.05 s.
           return (sq + sq2) * std::min(1.0f, (0.6f - t) * 20);
         });
       }},
      {"skid",
       [] {
         // Created inside the function, so each build starts again from the same seed.
         Noise n(7);
         return make(1.0f, [&](float t, int) {
           return 0.3f * n.next() * (0.6f + 0.4f * std::sin(kTwoPi * 900 * t));
         });
       }},
      {"crash_1", [] { return burst(0.8f, 6, 60, 0.5f, 11); }},
      {"crash_2", [] { return burst(0.7f, 7, 80, 0.6f, 12); }},
      {"crash_3", [] { return burst(0.9f, 5, 50, 0.4f, 13); }},
      {"door_open", [] { return burst(0.25f, 20, 300, 0.2f, 21); }},
      {"door_close", [] { return burst(0.3f, 25, 120, 0.4f, 22); }},
      {"gunshot", [] { return burst(0.35f, 18, 90, 0.9f, 31); }},
      {"reload", [] { return burst(0.4f, 30, 1200, 0.7f, 32); }},
      {"pickup",
       [] {
         return make(0.25f, [](float t, int) {
           // The pitch heard rises by 3200 Hz per second, from 600 to 1400 Hz at 0.25 s.
           return 0.4f * std::sin(kTwoPi * (600 + 1600 * t) * t) * decay(t, 8);
         });
       }},
      {"punch_1", [] { return burst(0.2f, 30, 70, 0.3f, 41); }},
      {"punch_2", [] { return burst(0.2f, 28, 90, 0.35f, 42); }},
      {"punch_3", [] { return burst(0.25f, 24, 60, 0.3f, 43); }},
      {"footstep_1", [] { return burst(0.12f, 45, 110, 0.3f, 51); }},
      {"footstep_2", [] { return burst(0.12f, 45, 130, 0.3f, 52); }},
      {"footstep_3", [] { return burst(0.12f, 45, 100, 0.3f, 53); }},
      {"siren",
       [] {
         // Two whole sweeps, so the loop joins up.
         return make(2.0f, [](float t, int) {
           // At t = 2 the sweep's sine is back at zero, so f * t is 700 x 2 = 1400 whole cycles
           // and the wave ends where it began.
           float f = 700 + 300 * std::sin(kTwoPi * t);
           return 0.4f * std::sin(kTwoPi * f * t);
         });
       }},
      {"scream_1",
       [] {
         return make(0.9f, [](float t, int) {
           // The inner sine runs at 30 radians per second, nearly five wobbles a second, and the
           // factor t makes them swing wider as the scream goes on.
           return 0.4f * std::sin(kTwoPi * (700 + 200 * std::sin(30 * t)) * t) * decay(t, 2);
         });
       }},
      {"scream_2",
       [] {
         return make(0.8f, [](float t, int) {
           return 0.4f * std::sin(kTwoPi * (900 - 300 * t) * t) * decay(t, 2.5f);
         });
       }},
      {"scream_3",
       [] {
         return make(1.0f, [](float t, int) {
           return 0.4f * std::sin(kTwoPi * (600 + 150 * std::sin(45 * t)) * t) * decay(t, 1.8f);
         });
       }},
      {"splash", [] { return burst(1.2f, 3, 40, 0.15f, 61); }},
      {"rain",
       [] {
         Noise n(71);
         float low = 0;
         return make(2.0f, [&](float, int) {
           low += (n.next() - low) * 0.3f;
           return 0.25f * low;
         });
       }},
      {"tyre_burst",
       [] {
         // A bang, then the air hissing out as the tyre goes down.
         Noise n(81);
         float low = 0;
         return make(0.9f, [&](float t, int) {
           // Drawn once per sample and used twice: filtered for the bang, raw for the hiss.
           float noise = n.next();
           low += (noise - low) * 0.6f;
           float bang = (low + 0.5f * std::sin(kTwoPi * 55 * t)) * decay(t, 30);
           // The hiss swells over the first 0.05 s while the bang dies, then fades far more
           // slowly.
           float hiss = 0.18f * noise * std::min(1.0f, t * 20) * decay(t, 4);
           return bang + hiss;
         });
       }},
      {"ricochet", [] { return ricochet(2500, 4000, 10, 0); }},
      {"ricochet_2", [] { return ricochet(3200, 5200, 14, 171); }},
      {"ricochet_3", [] { return ricochet(1900, 2400, 8, 172); }},
      {"flesh_hit", [] { return burst(0.15f, 35, 80, 0.2f, 91); }},
      {"flesh_hit_2", [] { return burst(0.18f, 28, 65, 0.15f, 92); }},
      {"flesh_hit_3", [] { return burst(0.12f, 40, 95, 0.25f, 93); }},
      {"explosion", [] { return burst(2.0f, 2, 35, 0.25f, 101); }},
      {"fire_loop",
       [] {
         Noise n(111);
         float low = 0;
         return make(1.5f, [&](float, int) {
           low += (n.next() - low) * 0.05f;
           return 0.5f * low;
         });
       }},
      {"click", [] { return burst(0.05f, 80, 2000, 0.9f, 121); }},
      {"work_dig", [] { return burst(0.6f, 8, 150, 0.4f, 131); }},
      {"work_sweep",
       [] {
         Noise n(141);
         // 1.25 Hz over 0.8 s is one whole cycle, so the noise swells and sinks twice, two strokes
         // with silence at 0.4 s.
         return make(0.8f,
                     [&](float t, int) { return 0.2f * n.next() * std::sin(kTwoPi * 1.25f * t); });
       }},
      {"music_menu",
       [] {
         return music({0, 3, 7, 10, 7, 3, 5, 8}, 0.5f, 220);
       }},
      {"music_city",
       [] {
         return music({0, 5, 7, 12, 10, 7, 5, 3}, 0.4f, 196);
       }},
  };
  return m;
}

}  // namespace

// Taken from the table's keys, so a new table entry appears here by itself, in the map's
// alphabetical order.
const std::vector<std::string>& sound_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& [name, maker] : makers()) v.push_back(name);
    return v;
  }();
  return names;
}

// Runs the maker again on each call and keeps no copy.
std::vector<float> synth_sound(const std::string& name) {
  auto it = makers().find(name);
  if (it == makers().end()) return {};
  return it->second();
}

}  // namespace content
