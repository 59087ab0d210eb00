#pragma once
// Reads the video stream of a file frame by frame, in order, as RGBA pixels
// (FFmpeg). One decoding thread; the file's audio is not read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // False (and one logged line naming the file) when it cannot be read.
  bool open(const std::string& path);
  void close();
  bool is_open() const;

  int width() const { return width_; }
  int height() const { return height_; }
  float frame_rate() const { return fps_; }  // frames per second
  int frame_count() const { return frame_count_; }

  // Decodes the next frame into `rgba` (width * height * 4 bytes, rows top to
  // bottom); false at the end of the stream.
  bool next_frame(std::vector<uint8_t>& rgba);
  // Back to the first frame.
  bool rewind();

 private:
  struct Impl;
  bool open_stream();
  std::unique_ptr<Impl> impl_;
  std::string path_;
  int width_ = 0, height_ = 0;
  float fps_ = 0;
  int frame_count_ = 0;
};

}  // namespace engine
