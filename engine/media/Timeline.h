#pragma once
// A cinematic laid out in time: tracks that switch objects on and off, carry
// objects along paths, pose characters with clips, cue sounds and call
// behaviour methods by name. It starts when it comes alive (play_on_awake),
// runs on scaled time, and stops at its end, when stopped, or when its object
// is deactivated or destroyed.
//
//   auto* t = director->add_component<Timeline>();
//   t->add_activation(actor, 0, 4);
//   t->add_path(camera, {{0, {0, 2, -5}}, {4, {3, 2, -2}, look}});
//   t->add_event(3.5f, "ChangeDialogsControls");
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// What an activation track leaves behind when the timeline stops or ends.
enum class AfterPlay {
  LeaveAsIs,  // whatever the track last set
  Active,
  Inactive,
  Revert,  // the state the object had when the timeline started
};

struct PathKey {
  float time = 0;    // seconds from the timeline's start
  Vec3 position{0};  // metres
  Quat rotation{1, 0, 0, 0};
};

class Timeline : public Component {
  ENGINE_COMPONENT(Timeline)

  Timeline() = default;
  // Copies the tracks (targets are remapped inside copied trees), not the playback.
  Timeline(const Timeline& other);

  bool play_on_awake = true;  // starts when it comes alive
  bool loop = false;          // starts over at the end instead of stopping
  float length = 0;           // seconds; 0 means "until the last track ends"

  // ---- Tracks ----------------------------------------------------------------------
  // `target` is active from `start` to `end` seconds and inactive outside while playing.
  void add_activation(SceneObject* target, float start, float end,
                      AfterPlay after = AfterPlay::LeaveAsIs);
  // Moves `target` through the keys (world space unless `local`); `smooth` bends the
  // path through the keys instead of joining them with straight lines.
  void add_path(SceneObject* target, std::vector<PathKey> keys, bool local = false,
                bool smooth = true);
  // Poses the character's Skeleton with `clip` from `start` for the clip's length
  // (or `end` when later), at `speed` times its pace.
  void add_animation(SceneObject* character, std::shared_ptr<const AnimationClip> clip, float start,
                     float end = 0, float speed = 1);
  // A sound cue for the audio player set on the MediaSystem (at: null plays everywhere).
  void add_audio(std::string clip, float time, SceneObject* at = nullptr);
  // Calls `method` on the behaviours of `receiver` (null: this timeline's object).
  void add_event(float time, std::string method, MethodArg arg = {},
                 SceneObject* receiver = nullptr);

  // ---- Playback ----------------------------------------------------------------------
  void play();  // from the start
  void stop();  // where it is; activation tracks apply their AfterPlay
  bool is_playing() const { return playing_; }
  float time() const { return time_; }  // seconds since it started
  float duration() const;               // seconds

  // Advances by `dt` seconds; the media system calls this once a frame.
  void advance(float dt);

  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;
  void on_detach() override;

 private:
  struct Activation {
    int target;
    float start, end;
    AfterPlay after;
  };
  struct Path {
    int target;
    std::vector<PathKey> keys;
    bool local, smooth;
  };
  struct Animation {
    int target;
    std::shared_ptr<const AnimationClip> clip;
    float start, end, speed;
  };
  struct Cue {
    int target;  // -1: none
    float time;
    std::string name;
    MethodArg arg;
  };
  int target_index(SceneObject* o);
  SceneObject* target(int index) const;
  void apply(float t);
  void fire_between(float from, float to, bool include_from);
  void finish();

  std::vector<Ref<SceneObject>> targets_;  // every object a track touches
  std::vector<Activation> activations_;
  std::vector<Path> paths_;
  std::vector<Animation> animations_;
  std::vector<Cue> audio_;
  std::vector<Cue> events_;

  // Playback (never copied).
  bool playing_ = false;
  bool fresh_ = false;  // not yet advanced since play(): cues at 0 are due
  float time_ = 0;
  std::vector<bool> start_active_;  // per activation track, for AfterPlay::Revert
};

}  // namespace engine
