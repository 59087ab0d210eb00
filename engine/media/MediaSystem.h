#pragma once
// The media facility: advances every playing Timeline and VideoPlayer once a
// frame in the animation phase, right after the animators, so a timeline's
// poses and paths win over the animation for that frame and the after-frame
// callbacks see the new video frame. Both run on scaled time: a time scale of
// 0 holds them where they are.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class SceneObject;
class Timeline;
class VideoPlayer;
class World;

class MediaSystem : public System {
 public:
  const char* name() const override { return "media"; }
  void animate(World& world, float dt) override;

  // Plays a timeline's audio cue: the clip's name and the object it sounds from
  // (null: everywhere). Until the game sets one, cues are dropped.
  using AudioPlayer = std::function<void(std::string_view clip, SceneObject* at)>;
  void set_audio_player(AudioPlayer player) { audio_ = std::move(player); }
  const AudioPlayer& audio_player() const { return audio_; }

  // The folders video files may come from: a name from a scene or a template is taken
  // inside the first (the working directory while none is given) when it is relative, and
  // only inside one of them when it is absolute. See resolve_media_path.
  void add_media_folder(const std::string& dir);
  const std::vector<std::string>& media_folders() const { return folders_; }

  // Timelines and video players register themselves while live.
  void add(Timeline* t);
  void remove(Timeline* t);
  void add(VideoPlayer* v);
  void remove(VideoPlayer* v);

 private:
  std::vector<Timeline*> timelines_;  // removed ones leave null until the next sweep
  std::vector<VideoPlayer*> videos_;
  bool dirty_ = false;
  AudioPlayer audio_;
  std::vector<std::string> folders_;
};

// The file a video name stands for, kept inside `folders` (none: the working directory):
// no URLs or other protocols, no "..", no absolute path outside them, no link leading out.
// Empty, with `why` set, when the name is refused.
std::string resolve_media_path(const std::string& name, const std::vector<std::string>& folders,
                               std::string& why);

// Adds the facility (once, after the animation facility, which it adds if
// missing) and registers Timeline and VideoPlayer for scene files.
MediaSystem* install_media(World& world);
void register_media_components();

}  // namespace engine
