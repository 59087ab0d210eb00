/*
 * Drives a VideoDecoder from scaled time and copies each decoded picture into one Texture. Coming
 * alive only registers with the MediaSystem and sets awaiting_start_; the first advance() then
 * calls play(), which opens the file if needed. From there time_ decides which frame is due, and
 * show_next() is called until frame_ has caught up.
 */
#include "engine/media/VideoPlayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/media/MediaSystem.h"
#include "engine/media/VideoDecoder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

VideoPlayer::VideoPlayer() = default;

VideoPlayer::VideoPlayer(const VideoPlayer& o)
    : Component(o),
      path(o.path),
      play_on_awake(o.play_on_awake),
      loop(o.loop),
      show_on_renderer(o.show_on_renderer) {}

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::open() {
  // A decoder that is already open is kept, so a path changed afterwards is not read here.
  if (decoder_ && decoder_->is_open()) return true;
  if (path.empty()) {
    log::error("video player on '" + object().name() + "': no file given");
    return false;
  }
  std::string why;
  const auto* media = world().system<MediaSystem>();
  const std::string file =
      resolve_media_path(path, media ? media->media_folders() : std::vector<std::string>{}, why);
  if (file.empty()) {
    log::error("video player on '" + object().name() + "': the file '" + path + "' " + why +
               "; not played");
    return false;
  }
  auto d = std::make_unique<VideoDecoder>();
  if (!d->open(file)) return false;
  frame_count_ = d->frame_count();
  fps_ = d->frame_rate();
  texture_ = Texture::create(d->width(), d->height(), TextureFormat::RGBA8);
  if (!texture_) return false;
  texture_->name = path;
  // Stored only once the texture exists too, so a failed open() leaves no decoder behind and the
  // next play() tries again.
  decoder_ = std::move(d);
  if (show_on_renderer)
    if (auto* r = object().get_component<MeshRenderer>()) r->material()->set_main_texture(texture_);
  return true;
}

void VideoPlayer::play() {
  awaiting_start_ = false;
  if (!open()) {
    playing_ = false;
    return;
  }
  // Only needed when frames have been taken; a freshly opened decoder already stands at the first
  // one.
  if (frame_ >= 0) decoder_->rewind();
  playing_ = true;
  fresh_ = true;
  frame_ = -1;
  time_ = 0;
}

void VideoPlayer::stop() {
  playing_ = false;
  awaiting_start_ = false;
}

bool VideoPlayer::show_next() {
  if (!decoder_->next_frame(pixels_)) return false;
  ++frame_;
  texture_->update(pixels_.data());
  return true;
}

void VideoPlayer::advance(float dt) {
  if (awaiting_start_) {
    awaiting_start_ = false;
    play();
  }
  if (!playing_ || !decoder_) return;
  if (fresh_) {
    // The first frame shows on the first frame of play.
    fresh_ = false;
    if (!show_next()) playing_ = false;
    return;
  }
  time_ += dt;
  // With 10 frames at 25 per second, last is 9 and the end falls at 10 / 25 = 0.4 s, not at 0.36 s
  // when frame 9 appears.
  int last = frame_count_ > 0 ? frame_count_ - 1 : 0;
  // The end comes only once the last frame has been on show for its time.
  if (frame_ >= last && time_ >= (last + 1) / fps_) {
    if (loop && frame_count_ > 0) {
      decoder_->rewind();
      frame_ = -1;
      time_ = 0;
      show_next();
    } else {
      playing_ = false;
    }
    return;
  }
  // The small addition absorbs rounding in the summed time: 2.9999 counts as frame 3, not 2.
  int due = std::min(last, static_cast<int>(std::floor(time_ * fps_ + 1e-3f)));
  // Frames the game was too slow to show are decoded and passed over, never shown out of order.
  while (frame_ < due)
    if (!show_next()) {
      // Lowering the count makes the current frame the last, so a later advance() reaches the end
      // or the loop.
      frame_count_ = frame_ + 1;  // the file held fewer frames than it said
      break;
    }
}

void VideoPlayer::list_fields(FieldList& fields) {
  fields.add("path", path);
  fields.add("play_on_awake", play_on_awake);
  fields.add("loop", loop);
  fields.add("show_on_renderer", show_on_renderer);
}

void VideoPlayer::on_live_changed(bool live) {
  if (auto* m = world().system<MediaSystem>()) {
    if (live)
      m->add(this);
    else
      m->remove(this);
  }
  if (live && play_on_awake) awaiting_start_ = true;
  if (!live) stop();
}

}  // namespace engine
