#pragma once
// A sound player on a scene object: one main clip (play, pause, stop, loop)
// and any number of overlapping one-shots.
//
// Playback time is kept by the game, not by the sound device: each frame the
// AudioSystem advances every playing clip by the frame's unscaled time times
// the pitch, so `is_playing` turns false on the same frame in every run, with
// or without a sound device. Time scale 0 holds a source only when
// `pause_with_time_scale` is set (a paused game still lets dialogue lines end
// otherwise). A source whose object is deactivated stops.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  AudioSource() = default;
  // Copies the settings and the clip, not what is playing.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  std::string clip_path;               // WAV file loaded when attached, if `clip` is empty
  float volume = 1;                    // gain 0..1
  float pitch = 1;                     // playback speed: 2 plays an octave up in half the time
  bool loop = false;                   // the main clip starts over when it ends
  bool play_on_awake = false;          // starts playing each time the source goes live
  float spatial_blend = 0;             // 0: plain 2D, 1: fully placed in 3D; between: nearer
  float min_distance = 1;              // metres within which a 3D source plays at full volume
  float max_distance = 500;            // metres beyond which it fades no further
  bool pause_with_time_scale = false;  // time scale 0 holds this source
  // The numbers above are read each frame: a non-finite one is refused there and
  // the last good one put back (the source logs its first refusal).

  void play();
  void stop();   // the main clip and every one-shot
  void pause();  // holds everything playing; unpause() or play() goes on
  void unpause();
  // Plays `one_shot` once over whatever plays, at `volume_scale` times the source's volume.
  void play_one_shot(std::shared_ptr<AudioClip> one_shot, float volume_scale = 1);
  // The main clip or a one-shot is playing (paused sources are not).
  bool is_playing() const;
  bool is_paused() const { return paused_; }
  float time() const;  // seconds into the main clip

  void list_fields(FieldList& fields) override;

 protected:
  void on_attach() override;
  void on_detach() override;
  void on_live_changed(bool live) override;

 private:
  friend class AudioSystem;
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    float cursor = 0;        // seconds of the clip played
    float volume_scale = 1;  // one-shots: times the source's volume
    bool one_shot = false;
    unsigned al_source = 0;  // the device's voice, 0 when silent
  };
  void start_voice(std::shared_ptr<AudioClip> c, float volume_scale, bool one_shot);
  void release_voices(bool one_shots_too);  // the main clip always goes

  AudioSystem* system_ = nullptr;
  std::vector<Voice> voices_;  // the main clip (if any) first
  bool paused_ = false;
  bool held_ = false;  // held by time scale 0 this frame
  struct Inputs {      // the numbers as last accepted
    float volume = 1, pitch = 1, spatial_blend = 0, min_distance = 1, max_distance = 500;
  };
  Inputs good_;
  void check_inputs();
};

}  // namespace engine
