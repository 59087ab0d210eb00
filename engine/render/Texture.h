#pragma once
// An image the renderer can sample: UI font atlases, video frames, sprites,
// colour-grading lookups and cameras' render targets. A copy of the pixels is
// kept on the CPU so headless runs and tests can read them back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextureFormat {
  RGBA8,  // four bytes a pixel
  A8,     // one byte a pixel, sampled as white with that alpha
};

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Clamp, Repeat };

class Texture {
 public:
  // A texture of `w` x `h` pixels, cleared to zero; null (and a log line) for a bad size.
  static std::shared_ptr<Texture> create(int w, int h, TextureFormat fmt = TextureFormat::RGBA8);
  // Reads a PNG file; null (and a log line naming the file) when it cannot.
  static std::shared_ptr<Texture> load_png(const std::string& path);
  // Reads any image format stb knows (PNG, JPEG, TGA, BMP) as RGBA8.
  static std::shared_ptr<Texture> from_file(const std::string& path);
  // A texture of one colour.
  static std::shared_ptr<Texture> solid(Color color, int w = 1, int h = 1);

  Texture(int w, int h, TextureFormat fmt);  // use create()

  // Replaces every pixel: width * height * bytes_per_pixel() bytes, rows top to bottom.
  void update(const uint8_t* pixels);
  // Replaces one rectangle of pixels (rows of `w` pixels, top to bottom); false when outside.
  bool update_region(int x, int y, int w, int h, const uint8_t* pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int bytes_per_pixel() const { return format_ == TextureFormat::A8 ? 1 : 4; }
  // The CPU copy, rows top to bottom. A camera drawing into this texture
  // changes only the GPU image, not this copy.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // The pixel at (x, y) from the top left; A8 reads as white with that alpha.
  Color pixel(int x, int y) const;

  // Unique for the life of the process: lets the GPU side cache uploads.
  uint64_t id() const { return id_; }
  // Rises with every update.
  uint64_t version() const { return version_; }

  std::string name;
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Clamp;

 private:
  int width_ = 0;
  int height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA8;
  std::vector<uint8_t> pixels_;
  uint64_t id_ = 0;
  uint64_t version_ = 1;
};

}  // namespace engine
