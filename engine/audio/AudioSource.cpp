/*
 * Keeps the list of voices a source is playing and mirrors it on the sound device through
 * AudioSystem. A voice stays in the list even when the device has none for it (al_source 0), so
 * playing state and time work the same without sound. The source registers with the system on
 * attach and leaves it on detach; between the two, AudioSystem moves the cursors and drops
 * finished voices.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      clip_path(o.clip_path),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      play_on_awake(o.play_on_awake),
      spatial_blend(o.spatial_blend),
      min_distance(o.min_distance),
      max_distance(o.max_distance),
      pause_with_time_scale(o.pause_with_time_scale) {}

AudioSource::~AudioSource() {
  release_voices(true);
  // After a detach, or once the system has gone, system_ is null and nothing is removed twice.
  if (system_) system_->remove(this);
}

void AudioSource::list_fields(FieldList& f) {
  f.add("clip", clip_path);
  f.add("volume", volume);
  f.add("pitch", pitch);
  f.add("loop", loop);
  f.add("play_on_awake", play_on_awake);
  f.add("spatial_blend", spatial_blend);
  f.add("min_distance", min_distance);
  f.add("max_distance", max_distance);
  f.add("pause_with_time_scale", pause_with_time_scale);
}

void AudioSource::on_attach() {
  system_ = world().system<AudioSystem>();
  if (system_) system_->add(this);
  if (!clip && !clip_path.empty()) clip = AudioClip::load_wav(clip_path);
}

void AudioSource::on_detach() {
  release_voices(true);
  if (system_) system_->remove(this);
  system_ = nullptr;
}

void AudioSource::on_live_changed(bool now_live) {
  if (!now_live)
    stop();
  else if (play_on_awake)
    play();
}

void AudioSource::play() {
  if (!live()) return;
  release_voices(false);  // the main clip starts over; one-shots play on
  // This also wakes one-shots that were paused along with the main clip.
  unpause();
  if (clip) start_voice(clip, 1, false);
}

void AudioSource::stop() {
  release_voices(true);
  paused_ = false;
}

void AudioSource::pause() {
  if (paused_) return;
  paused_ = true;
  if (system_)
    for (Voice& v : voices_) system_->set_voice_paused(v.al_source, true);
}

void AudioSource::unpause() {
  if (!paused_) return;
  paused_ = false;
  // A source still held by time scale 0 stays silent until begin_frame lifts the hold.
  if (system_)
    for (Voice& v : voices_) system_->set_voice_paused(v.al_source, held_);
}

void AudioSource::check_inputs() {
  keep_finite(volume, good_.volume, "volume");
  keep_finite(pitch, good_.pitch, "pitch");
  keep_finite(spatial_blend, good_.spatial_blend, "spatial_blend");
  keep_finite(min_distance, good_.min_distance, "min_distance");
  keep_finite(max_distance, good_.max_distance, "max_distance");
}

void AudioSource::play_one_shot(std::shared_ptr<AudioClip> one_shot, float volume_scale) {
  if (!live() || !one_shot) return;
  if (!accept_input(is_finite(volume_scale), "play_one_shot")) return;
  start_voice(std::move(one_shot), volume_scale, true);
}

bool AudioSource::is_playing() const {
  return !paused_ && !voices_.empty();
}

float AudioSource::time() const {
  // The main clip is kept at the front, so a one-shot there means no main clip is playing.
  return !voices_.empty() && !voices_.front().one_shot ? voices_.front().cursor : 0;
}

void AudioSource::start_voice(std::shared_ptr<AudioClip> c, float volume_scale, bool one_shot) {
  Voice v;
  v.clip = std::move(c);
  v.volume_scale = volume_scale;
  v.one_shot = one_shot;
  if (system_) v.al_source = system_->open_voice(v.clip);
  unsigned id = v.al_source;
  if (one_shot)
    voices_.push_back(std::move(v));
  else
    voices_.insert(voices_.begin(), std::move(v));
  // The voice must be in the list by now, because sync_source walks it; gain and position are set
  // before set_voice_paused starts the sound.
  if (system_ && id) {
    system_->sync_source(*this);
    system_->set_voice_paused(id, paused_ || held_);
  }
}

void AudioSource::release_voices(bool one_shots_too) {
  auto drop = [&](Voice& v) {
    bool gone = !v.one_shot || one_shots_too;
    // The device voice is closed before its entry goes, and with it this hold on the clip.
    if (gone && system_) system_->close_voice(v.al_source);
    return gone;
  };
  std::erase_if(voices_, drop);
}

}  // namespace engine
