#pragma once
// Sound output through OpenAL Soft. The listener sits on the main camera's
// object; sources are placed relative to it each frame. Without a sound
// device the game runs silently (said once in the log) and sources keep their
// playing state all the same. Tests open a loopback device and pull the mixed
// output with render_loopback().
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/InputCheck.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

class AudioClip;
class AudioSource;
class World;

struct AudioOptions {
  bool loopback_for_tests = false;  // mix into memory (render_loopback) instead of a device
  bool silent = false;              // open no device at all (headless runs)
};

class AudioSystem : public System {
 public:
  explicit AudioSystem(AudioOptions options = {});
  ~AudioSystem() override;
  const char* name() const override { return "audio"; }
  void begin_frame(World& world) override;
  void end_frame(World& world) override;

  // Global volume, 0..1, on top of every source.
  void set_volume(float volume);
  float volume() const { return volume_; }
  // A device (real, null or loopback) is open.
  bool has_device() const { return context_ != nullptr; }

  // Loopback only: mixes `frames` frames of what plays now, interleaved stereo
  // floats (left, right) at loopback_rate(). Empty without a loopback device.
  std::vector<float> render_loopback(int frames);
  static constexpr int loopback_rate() { return 48000; }  // frames per second

 private:
  friend class AudioSource;
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned id = 0;
  };
  static void say_silent(const char* why);
  bool make_current();
  unsigned buffer_for(const std::shared_ptr<AudioClip>& clip);
  void add(AudioSource* source);
  void remove(AudioSource* source);
  // Starts, holds and stops a voice on the device to match the source.
  unsigned open_voice(const std::shared_ptr<AudioClip>& clip);
  void close_voice(unsigned al_source);
  void set_voice_paused(unsigned al_source, bool paused);
  void sync_source(AudioSource& source);
  InputCheck input_check_;
  void place_listener(World& world);

  AudioOptions options_;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  void* render_fn_ = nullptr;
  float volume_ = 1;
  Vec3 listener_position_{0, 0, 0};
  Quat listener_rotation_{1, 0, 0, 0};
  std::vector<AudioSource*> sources_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
};

// Adds the audio system to the world.
AudioSystem* install_audio(World& world, AudioOptions options = {});

// Registers AudioSource for scene files.
void register_audio_components();

}  // namespace engine
