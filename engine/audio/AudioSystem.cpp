/*
 * Drives OpenAL for the audio sources and keeps their playing time. begin_frame advances the
 * cursors and ends finished voices, whether or not there is a device; end_frame then sends
 * listener-relative position, gain and pitch to the device and frees the buffers of clips that are
 * gone. Device calls in the frame and voice code depend on make_current, which is false when there
 * is no context, so a silent game runs the same logic. Voices are OpenAL sources, one per playing
 * sound, while buffers are shared by clip.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

ALCdevice* as_device(void* p) {
  return static_cast<ALCdevice*>(p);
}
ALCcontext* as_context(void* p) {
  return static_cast<ALCcontext*>(p);
}

}  // namespace

// Said once, when the system starts: a machine without sound is normal.
void AudioSystem::say_silent(const char* why) {
  log::warn(std::string("audio: ") + why + "; the game runs silent");
}

AudioSystem::AudioSystem(AudioOptions options) : options_(options) {
  // Device and context stay null here, which is what makes make_current refuse later.
  if (options_.silent) {
    say_silent("no sound device requested");
    return;
  }
  if (options_.loopback_for_tests) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      log::error("audio: the loopback extension is missing");
      return;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    device_ = open ? open(nullptr) : nullptr;
    render_fn_ = device_ ? alcGetProcAddress(as_device(device_), "alcRenderSamplesSOFT") : nullptr;
  } else {
    device_ = alcOpenDevice(nullptr);
  }
  if (!device_) {
    say_silent("no sound device");
    return;
  }
  // Plain stereo panning (no head-related filtering) so that tests measure the same mix.
  std::vector<ALCint> attrs = {ALC_HRTF_SOFT, ALC_FALSE};
  // A loopback device has no format of its own, so it must be given one; render_loopback counts on
  // this stereo float layout.
  if (options_.loopback_for_tests)
    attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT, ALC_FREQUENCY, loopback_rate()});
  attrs.push_back(0);
  context_ = alcCreateContext(as_device(device_), attrs.data());
  if (!context_) {
    log::error("audio: cannot create a context on the sound device");
    alcCloseDevice(as_device(device_));
    // Cleared so that the destructor does not close the device a second time.
    device_ = nullptr;
    say_silent("no usable sound device");
    return;
  }
  alcMakeContextCurrent(as_context(context_));
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

AudioSystem::~AudioSystem() {
  // Sources may outlive the system: their voices are closed while the context still exists, and
  // the null system_ keeps them from calling back later.
  for (AudioSource* s : sources_) {
    s->release_voices(true);
    s->system_ = nullptr;
  }
  sources_.clear();
  // Buffers go after the voices, since OpenAL will not delete a buffer still attached to a source.
  if (make_current())
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
  buffers_.clear();
  if (context_) {
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(as_context(context_));
  }
  if (device_) alcCloseDevice(as_device(device_));
}

bool AudioSystem::make_current() {
  if (!context_) return false;
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(as_context(context_));
  return true;
}

void AudioSystem::set_volume(float volume) {
  if (!input_check_.accept(is_finite(volume), nullptr, "audio", "listener", "set_volume")) return;
  volume_ = std::max(0.0f, volume);
  if (make_current()) alListenerf(AL_GAIN, volume_);
}

// ---- The frame ------------------------------------------------------------------------------

void AudioSystem::begin_frame(World& world) {
  const Time& t = world.time();
  bool stopped_time = t.time_scale <= 0;
  std::vector<AudioSource*> sources = sources_;  // a finished voice may not add or remove sources
  for (AudioSource* s : sources) {
    s->check_inputs();
    bool held = stopped_time && s->pause_with_time_scale;
    if (held != s->held_) {
      s->held_ = held;
      for (auto& v : s->voices_) set_voice_paused(v.al_source, s->paused_ || held);
    }
    if (s->paused_ || s->held_) continue;
    // A step of 0.02 s at pitch 2 moves the cursor 0.04 s; a negative pitch leaves it standing.
    float advance = t.unscaled_dt * std::max(0.0f, s->pitch);
    std::erase_if(s->voices_, [&](AudioSource::Voice& v) {
      v.cursor += advance;
      float length = v.clip->length();
      if (v.cursor < length) return false;
      // The overshoot carries into the next round: a 2 s clip at 2.03 goes on from 0.03. An empty
      // clip ends even when looping, as fmod by 0 would give NaN.
      if (!v.one_shot && s->loop && length > 0) {
        v.cursor = std::fmod(v.cursor, length);
        return false;
      }
      close_voice(v.al_source);
      return true;
    });
  }
}

void AudioSystem::end_frame(World& world) {
  if (!make_current()) return;
  place_listener(world);
  for (AudioSource* s : sources_) sync_source(*s);
  // Clips nobody holds any more give back their buffers.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    // Playing voices hold their clip, so a buffer still in use does not expire.
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioSystem::place_listener(World& world) {
  if (SceneObject* cam = world.main_camera_object()) {
    listener_position_ = cam->position();
    listener_rotation_ = cam->rotation();
  } else {
    listener_position_ = {0, 0, 0};
    listener_rotation_ = {1, 0, 0, 0};
  }
  alListenerf(AL_GAIN, volume_);
}

void AudioSystem::sync_source(AudioSource& s) {
  if (!make_current() || s.voices_.empty()) return;
  // Sources are placed relative to the listener, in the listener's own axes;
  // the game's z forward is OpenAL's -z.
  Vec3 local = glm::inverse(listener_rotation_) * (s.object().position() - listener_position_);
  // Blending shortens the offset: a source 10 m away at 0.5 sounds as if 5 m away, and at 0 it
  // sits on the listener, with no loss to distance.
  local *= std::clamp(s.spatial_blend, 0.0f, 1.0f);
  float min_d = std::max(0.001f, s.min_distance);
  float max_d = std::max(min_d, s.max_distance);
  for (const AudioSource::Voice& v : s.voices_) {
    if (!v.al_source) continue;
    ALuint id = v.al_source;
    alSourcef(id, AL_GAIN, std::max(0.0f, s.volume * v.volume_scale));
    // OpenAL wants a pitch above 0; the clamp affects only what is heard, as begin_frame uses the
    // field itself.
    alSourcef(id, AL_PITCH, std::clamp(s.pitch, 0.01f, 10.0f));
    alSourcei(id, AL_LOOPING, !v.one_shot && s.loop ? AL_TRUE : AL_FALSE);
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, local.x, local.y, -local.z);
    // With the clamped inverse model a minimum of 1 m gives a distance gain of 1 / 4 at 4 m.
    alSourcef(id, AL_REFERENCE_DISTANCE, min_d);
    alSourcef(id, AL_MAX_DISTANCE, max_d);
    alSourcef(id, AL_ROLLOFF_FACTOR, 1);
  }
}

// ---- Voices and buffers ------------------------------------------------------------------------

void AudioSystem::add(AudioSource* source) {
  sources_.push_back(source);
}

void AudioSystem::remove(AudioSource* source) {
  std::erase(sources_, source);
}

unsigned AudioSystem::buffer_for(const std::shared_ptr<AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end() && !it->second.clip.expired()) return it->second.id;
  if (it != buffers_.end()) {  // an old clip at the same address: its buffer is stale
    alDeleteBuffers(1, &it->second.id);
    buffers_.erase(it);
  }
  std::vector<int16_t> pcm(clip->samples().size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip->samples()[i], -1.0f, 1.0f) * 32767));
  ALuint id = 0;
  // Clears any earlier error, so that the check below sees only these calls.
  alGetError();
  alGenBuffers(1, &id);
  alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->rate());
  if (alGetError() != AL_NO_ERROR) {
    log::error("audio: the device refused the clip " + clip->name());
    alDeleteBuffers(1, &id);
    return 0;
  }
  buffers_[clip.get()] = Buffer{clip, id};
  return id;
}

unsigned AudioSystem::open_voice(const std::shared_ptr<AudioClip>& clip) {
  // 0 stands for a voice that is not heard; the caller still lists it and its time runs.
  if (!make_current() || clip->frames() == 0) return 0;
  ALuint buffer = buffer_for(clip);
  if (!buffer) return 0;
  ALuint id = 0;
  alGetError();
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) {
    // Out of device voices: the clip still "plays" for the game, unheard.
    static bool said = false;
    if (!said) log::warn("audio: out of device voices; further sounds are not heard");
    said = true;
    return 0;
  }
  alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
  return id;
}

void AudioSystem::close_voice(unsigned al_source) {
  if (!al_source || !make_current()) return;
  ALuint id = al_source;
  alSourceStop(id);
  alDeleteSources(1, &id);
}

void AudioSystem::set_voice_paused(unsigned al_source, bool paused) {
  if (!al_source || !make_current()) return;
  ALint state = AL_INITIAL;
  // The device's own state decides. A voice it has played to the end is stopped and matches
  // neither test, so unpausing does not start it again.
  alGetSourcei(al_source, AL_SOURCE_STATE, &state);
  if (paused && state == AL_PLAYING) alSourcePause(al_source);
  // Only a voice that has not started or was held resumes: a playing one would start over.
  if (!paused && (state == AL_INITIAL || state == AL_PAUSED)) alSourcePlay(al_source);
}

std::vector<float> AudioSystem::render_loopback(int frames) {
  // render_fn_ is set only in loopback mode, so a normal or silent system returns nothing.
  if (!render_fn_ || frames <= 0 || !make_current()) return {};
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_fn_)(as_device(device_), out.data(), frames);
  return out;
}

AudioSystem* install_audio(World& world, AudioOptions options) {
  // The world takes ownership; callers get a plain pointer.
  return world.add_system(std::make_unique<AudioSystem>(options));
}

void register_audio_components() {
  ComponentRegistry::instance().add<AudioSource>();
}

}  // namespace engine
