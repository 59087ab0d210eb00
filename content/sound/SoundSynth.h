#pragma once
// The game's sounds, made from code: engine loop, horn, skid, crash, doors,
// guns, punches, footsteps, siren, screams, splash, rain and music loops.
#include <string>
#include <vector>

namespace content {

inline constexpr int kSoundRate = 22050;  // samples per second, mono

// Every clip name the content uses.
const std::vector<std::string>& sound_names();
// Mono samples in -1..1 of the named clip; empty for an unknown name. The same
// name always gives the same samples.
std::vector<float> synth_sound(const std::string& name);

}  // namespace content
