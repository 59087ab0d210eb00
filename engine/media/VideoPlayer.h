#pragma once
// Plays a video file into a Texture, shown on the UI (give the texture to an
// image) or on the MeshRenderer of the same object. It plays by itself when
// it comes alive (from its first frame on, so the file can be set after it
// is added), on scaled time, one frame after another: frames are never
// reported out of order and the last frame is always reported before the end.
// The file's sound is not played.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Texture;
class VideoDecoder;

class VideoPlayer : public Component {
  ENGINE_COMPONENT(VideoPlayer)

  VideoPlayer();
  // Copies the settings; the copy opens the file itself.
  VideoPlayer(const VideoPlayer& other);
  ~VideoPlayer() override;

  std::string path;              // the video file, relative to the working directory
  bool play_on_awake = true;     // starts when it comes alive
  bool loop = false;             // starts over after the last frame
  bool show_on_renderer = true;  // puts the texture on this object's MeshRenderer

  // Opens `path` (done by play() when needed); false with a logged line when it cannot.
  bool open();
  void play();  // from the first frame
  void stop();
  // Also true once alive with play_on_awake, before its first frame opens the file.
  bool is_playing() const { return playing_ || awaiting_start_; }
  // Index of the frame on show; -1 before the first frame.
  int frame() const { return frame_; }
  int frame_count() const { return frame_count_; }
  float frame_rate() const { return fps_; }  // frames per second
  float time() const { return time_; }       // seconds since play()
  // The frame on show; null until the file is open.
  const std::shared_ptr<Texture>& texture() const { return texture_; }

  // Advances by `dt` seconds; the media system calls this once a frame.
  void advance(float dt);

  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;

 private:
  bool show_next();

  std::unique_ptr<VideoDecoder> decoder_;
  std::shared_ptr<Texture> texture_;
  std::vector<uint8_t> pixels_;
  bool playing_ = false;
  bool awaiting_start_ = false;  // play_on_awake: opens and starts at its first advance
  bool fresh_ = false;           // play() called, first frame not shown yet
  int frame_ = -1;
  int frame_count_ = 0;
  float fps_ = 0;
  float time_ = 0;
};

}  // namespace engine
