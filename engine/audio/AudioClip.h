#pragma once
// A sound: samples in memory, loaded from a WAV file or made in code. Clips are
// shared (std::shared_ptr) between the sources that play them.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // Interleaved samples in -1..1; `channels` is 1 (mono, can be placed in 3D) or 2 (stereo).
  // Null (and one logged line) when the rate, channel count or sample count is unusable.
  static std::shared_ptr<AudioClip> from_samples(std::vector<float> samples, int rate, int channels,
                                                 std::string name = "samples");
  // PCM WAV, 8/16/24/32-bit integer or 32-bit float, mono or stereo.
  // Null (and one logged line naming the file and the problem) when it cannot be read.
  static std::shared_ptr<AudioClip> load_wav(const std::string& path);

  const std::string& name() const { return name_; }
  int rate() const { return rate_; }          // sample frames per second
  int channels() const { return channels_; }  // 1 or 2
  size_t frames() const { return samples_.size() / channels_; }
  float length() const { return static_cast<float>(frames()) / rate_; }  // seconds
  const std::vector<float>& samples() const { return samples_; }         // interleaved

 private:
  AudioClip() = default;
  std::string name_;
  int rate_ = 0;
  int channels_ = 1;
  std::vector<float> samples_;
};

}  // namespace engine
