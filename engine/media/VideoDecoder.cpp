/*
 * Wraps FFmpeg so that a local file's video stream can be pulled one RGBA frame at a time. open()
 * sets up the demuxer and decoder through open_stream(), then count_frames() reads the file a
 * second time on its own handle. After that next_frame() feeds packets to the decoder until a
 * picture comes out and converts it to the fixed output size. rewind() throws the whole decoder
 * away and runs open_stream() again on the remembered path, so size and frame rate are read anew
 * but the frame count is kept.
 */
#include "engine/media/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/core/Log.h"

namespace engine {

// Holds every FFmpeg handle of one open file. The free functions accept null, so an Impl that
// open_stream() abandons halfway releases just what it had got so far.
struct VideoDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool draining = false;  // the file is read through: the decoder gives what it still holds

  ~Impl() {
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

namespace {
std::string av_text(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof buf);
  return buf;
}

// Opens a local file and nothing else: the name is read as a file's, never as a URL or
// another protocol, and whatever the container refers to is held to local files too.
int open_local(AVFormatContext** f, const std::string& path) {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int err = avformat_open_input(f, ("file:" + path).c_str(), nullptr, &options);
  av_dict_free(&options);
  return err;
}

// Frames in the video stream: the container's count when it keeps one, else the packets.
int count_frames(const std::string& path, int stream_index) {
  // A separate handle is used because counting packets reads to the end of the file, which would
  // otherwise leave the decoder's own handle there.
  AVFormatContext* f = nullptr;
  if (open_local(&f, path) < 0) return 0;
  int n = 0;
  if (avformat_find_stream_info(f, nullptr) >= 0) {
    AVStream* s = f->streams[stream_index];
    if (s->nb_frames > 0) {
      n = static_cast<int>(s->nb_frames);
    } else {
      AVPacket* p = av_packet_alloc();
      while (av_read_frame(f, p) >= 0) {
        if (p->stream_index == stream_index) ++n;
        av_packet_unref(p);
      }
      av_packet_free(&p);
    }
  }
  avformat_close_input(&f);
  return n;
}
}  // namespace

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::is_open() const {
  return impl_ != nullptr;
}

void VideoDecoder::close() {
  impl_.reset();
}

bool VideoDecoder::open(const std::string& path) {
  close();
  // The path is kept even when opening fails, because rewind() reopens from it.
  path_ = path;
  if (!open_stream()) return false;
  frame_count_ = count_frames(path, impl_->stream);
  return true;
}

bool VideoDecoder::open_stream() {
  // Everything is built in a local object and moved into impl_ as the last step, so is_open() is
  // true only for a decoder that is ready to use.
  auto impl = std::make_unique<Impl>();
  int err = open_local(&impl->format, path_);
  if (err < 0) {
    log::error("video '" + path_ + "': cannot open (" + av_text(err) + ")");
    return false;
  }
  if ((err = avformat_find_stream_info(impl->format, nullptr)) < 0) {
    log::error("video '" + path_ + "': unreadable (" + av_text(err) + ")");
    return false;
  }
  const AVCodec* dec = nullptr;
  impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &dec, 0);
  if (impl->stream < 0 || !dec) {
    log::error("video '" + path_ + "': no video stream it can decode");
    return false;
  }
  AVStream* st = impl->format->streams[impl->stream];
  impl->codec = avcodec_alloc_context3(dec);
  avcodec_parameters_to_context(impl->codec, st->codecpar);
  impl->codec->thread_count = 1;
  if ((err = avcodec_open2(impl->codec, dec, nullptr)) < 0) {
    log::error("video '" + path_ + "': decoder fails (" + av_text(err) + ")");
    return false;
  }
  impl->packet = av_packet_alloc();
  impl->frame = av_frame_alloc();
  width_ = impl->codec->width;
  height_ = impl->codec->height;
  // The average rate is preferred, then FFmpeg's guessed base rate, then 30. Rates are fractions:
  // 30000/1001 becomes about 29.97.
  AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  fps_ = rate.num > 0 && rate.den > 0 ? static_cast<float>(av_q2d(rate)) : 30.0f;
  impl_ = std::move(impl);
  return true;
}

bool VideoDecoder::rewind() {
  if (path_.empty()) return false;
  close();
  return open_stream();
}

bool VideoDecoder::next_frame(std::vector<uint8_t>& rgba) {
  if (!impl_) return false;
  Impl& m = *impl_;
  // The decoder is asked for a picture first and fed only when it answers EAGAIN, since one packet
  // may yield no picture yet or several.
  for (;;) {
    int got = avcodec_receive_frame(m.codec, m.frame);
    if (got == 0) break;
    if (got == AVERROR_EOF) return false;
    if (got != AVERROR(EAGAIN)) {
      log::warn("video '" + path_ + "': frame lost (" + av_text(got) + ")");
      return false;
    }
    if (m.draining) return false;
    int read = av_read_frame(m.format, m.packet);
    if (read < 0) {
      // Decoders hold pictures back to reorder them. The null packet asks for those, and the loop
      // goes on receiving until AVERROR_EOF.
      m.draining = true;
      avcodec_send_packet(m.codec, nullptr);
      continue;
    }
    if (m.packet->stream_index == m.stream) avcodec_send_packet(m.codec, m.packet);
    av_packet_unref(m.packet);
  }
  // The converter is reused while the frame's size and format stay the same. The output is width_
  // by height_ whatever the frame's size, so the buffer matches the texture made from those
  // numbers.
  m.sws = sws_getCachedContext(m.sws, m.frame->width, m.frame->height,
                               static_cast<AVPixelFormat>(m.frame->format), width_, height_,
                               AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  // Four bytes per pixel: 1920 by 1080 takes 8,294,400 bytes. The cast comes first so the product
  // is worked out in size_t.
  rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
  int stride[4] = {width_ * 4, 0, 0, 0};
  sws_scale(m.sws, m.frame->data, m.frame->linesize, 0, m.frame->height, dst, stride);
  av_frame_unref(m.frame);
  return true;
}

}  // namespace engine
