/*
 * Encodes a sequence of painted RGBA images as an MPEG-4 video file. Each frame is painted into
 * one shared buffer, converted to YUV 4:2:0, stamped with its index as its time and passed to the
 * encoder, whose packets go straight to the container. The order is fixed: open the encoder, write
 * the header, send the frames, flush with a null frame, write the trailer. One Writer holds the
 * FFmpeg objects, so an early return at any step releases them.
 */
#include "engine/media/GeneratedClip.h"

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "engine/core/Log.h"

namespace engine {

namespace {

// Red moves 4 levels per frame and wraps at 256, so at x = 10 frame 3 has red 22. Green runs from
// 0 in the top row to 255 in the bottom one, and blue repeats every 32 frames.
void gradient(int index, uint8_t* rgba, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = rgba + (static_cast<size_t>(y) * w + x) * 4;
      p[0] = static_cast<uint8_t>((x + index * 4) & 255);
      p[1] = static_cast<uint8_t>((y * 255) / (h > 1 ? h - 1 : 1));
      p[2] = static_cast<uint8_t>((index * 8) & 255);
      p[3] = 255;
    }
}

// Owns every FFmpeg object of one write, freed whatever happens.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  bool file_open = false;

  ~Writer() {
    // The file handle lives inside the format context, so it is closed before that context is
    // freed. The free calls accept null, which covers a write that stopped halfway.
    if (file_open) avio_closep(&format->pb);
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_free_context(format);
  }

  // Sends a frame (null: the end) and writes every packet that comes out.
  bool encode(AVFrame* f) {
    if (avcodec_send_frame(codec, f) < 0) return false;
    for (;;) {
      int r = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants another frame before it gives more; EOF comes once the
      // flush is drained. Both end this call normally.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The muxer may change the stream's time base when the header is written. Going from 1/30 to
      // 1/15360, for example, time 1 becomes 512.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

}  // namespace

bool write_generated_clip(const std::string& path, const GeneratedClipSettings& s) {
  auto fail = [&](const std::string& why) {
    log::error("generated clip '" + path + "': " + why);
    return false;
  };
  // Sizes must be even because YUV 4:2:0 stores colour at half width and height: 320x180 has
  // 160x90 colour planes.
  if (s.width < 2 || s.height < 2 || s.width % 2 || s.height % 2 || s.fps <= 0 || s.frames <= 0)
    return fail("needs an even size, a frame rate and at least one frame");

  Writer w;
  if (avformat_alloc_output_context2(&w.format, nullptr, nullptr, path.c_str()) < 0 || !w.format)
    return fail("no container for that file name");
  const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!enc) return fail("no MPEG-4 encoder");
  w.stream = avformat_new_stream(w.format, nullptr);
  w.codec = avcodec_alloc_context3(enc);
  if (!w.stream || !w.codec) return fail("out of memory");
  w.codec->width = s.width;
  w.codec->height = s.height;
  w.codec->time_base = AVRational{1, s.fps};
  w.codec->framerate = AVRational{s.fps, 1};
  w.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  w.codec->gop_size = 12;
  w.codec->max_b_frames = 0;  // frames leave the encoder in display order
  w.codec->flags |= AV_CODEC_FLAG_QSCALE;
  // With the QSCALE flag the encoder reads a fixed quantiser in lambda units, hence the factor.
  // Quality is clamped to 1..31 first, so 0 acts as 1 and 40 as 31.
  w.codec->global_quality = FF_QP2LAMBDA * (s.quality < 1 ? 1 : s.quality > 31 ? 31 : s.quality);
  w.codec->thread_count = 1;
  // Must be set before avcodec_open2, which then puts the stream headers in the codec's extradata
  // for the container to store.
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.codec, enc, nullptr) < 0) return fail("the encoder refuses these settings");
  avcodec_parameters_from_context(w.stream->codecpar, w.codec);
  w.stream->time_base = w.codec->time_base;
  w.stream->avg_frame_rate = w.codec->framerate;
  if (!(w.format->oformat->flags & AVFMT_NOFILE)) {
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
      return fail("cannot create the file");
    w.file_open = true;
  }
  if (avformat_write_header(w.format, nullptr) < 0) return fail("cannot write the header");

  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  w.frame->format = w.codec->pix_fmt;
  w.frame->width = s.width;
  w.frame->height = s.height;
  if (av_frame_get_buffer(w.frame, 0) < 0) return fail("out of memory");
  w.sws = sws_getContext(s.width, s.height, AV_PIX_FMT_RGBA, s.width, s.height, AV_PIX_FMT_YUV420P,
                         SWS_BILINEAR, nullptr, nullptr, nullptr);
  std::vector<uint8_t> rgba(static_cast<size_t>(s.width) * s.height * 4);
  for (int i = 0; i < s.frames; ++i) {
    if (s.paint)
      s.paint(i, rgba.data(), s.width, s.height);
    else
      gradient(i, rgba.data(), s.width, s.height);
    // The encoder may still hold a reference to the previous frame's buffer; this gives us a fresh
    // one in that case instead of overwriting it.
    if (av_frame_make_writable(w.frame) < 0) return fail("out of memory");
    const uint8_t* src[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int stride[4] = {s.width * 4, 0, 0, 0};
    sws_scale(w.sws, src, stride, 0, s.height, w.frame->data, w.frame->linesize);
    w.frame->pts = i;
    if (!w.encode(w.frame)) return fail("encoding failed at frame " + std::to_string(i));
  }
  if (!w.encode(nullptr)) return fail("encoding failed at the end");
  if (av_write_trailer(w.format) < 0) return fail("cannot finish the file");
  return true;
}

}  // namespace engine
