/*
 * Keeps images as bytes on the CPU, each with a process-unique id and a version that rises when
 * the bytes are written, so a GPU copy can tell when it is stale. Files and solid colours go
 * through create() and share its size limit. Size and format stay fixed after construction; the
 * update methods overwrite bytes in place.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// Kept private to this file so other libraries may carry their own copy of stb.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_next_texture_id{1};
constexpr int kMaxSide = 16384;  // pixels; larger requests are refused
}  // namespace

Texture::Texture(int w, int h, TextureFormat fmt)
    : width_(std::max(w, 0)), height_(std::max(h, 0)), format_(fmt), id_(g_next_texture_id++) {
  pixels_.assign(static_cast<size_t>(width_) * height_ * bytes_per_pixel(), 0);
}

std::shared_ptr<Texture> Texture::create(int w, int h, TextureFormat fmt) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    log::error("texture: refusing a texture of " + std::to_string(w) + "x" + std::to_string(h) +
               " pixels");
    return nullptr;
  }
  return std::make_shared<Texture>(w, h, fmt);
}

std::shared_ptr<Texture> Texture::from_file(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb expand every image to RGBA, whatever `channels` reports.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    log::error("texture: cannot read image '" + path + "': " + stbi_failure_reason());
    return nullptr;
  }
  auto tex = create(w, h, TextureFormat::RGBA8);
  if (tex) {
    tex->update(data);
    tex->name = path;
  }
  // stb's buffer is freed on both paths, also when create() refused the size.
  stbi_image_free(data);
  return tex;
}

std::shared_ptr<Texture> Texture::load_png(const std::string& path) {
  return from_file(path);
}

std::shared_ptr<Texture> Texture::solid(Color c, int w, int h) {
  auto tex = create(w, h, TextureFormat::RGBA8);
  if (!tex) return nullptr;
  // Adding 0.5 rounds to nearest: 0.5 becomes 128, and values outside 0 to 1 are clamped first.
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  uint8_t px[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
  for (size_t i = 0; i < tex->pixels_.size(); i += 4) std::memcpy(&tex->pixels_[i], px, 4);
  return tex;
}

// The caller's buffer must hold at least pixels_.size() bytes; null leaves the image and its
// version alone.
void Texture::update(const uint8_t* pixels) {
  if (!pixels) return;
  std::memcpy(pixels_.data(), pixels, pixels_.size());
  ++version_;
}

bool Texture::update_region(int x, int y, int w, int h, const uint8_t* pixels) {
  if (!pixels || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) {
    log::warn("texture '" + name + "': region outside the image, update ignored");
    return false;
  }
  const int bpp = bytes_per_pixel();
  // Source rows are packed, destination rows are width_ apart: in an RGBA8 image 10 wide, (2, 3)
  // starts at byte (3 * 10 + 2) * 4 = 128.
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[(static_cast<size_t>(y + row) * width_ + x) * bpp],
                pixels + static_cast<size_t>(row) * w * bpp, static_cast<size_t>(w) * bpp);
  ++version_;
  return true;
}

Color Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytes_per_pixel()];
  if (format_ == TextureFormat::A8) return {1, 1, 1, p[0] / 255.0f};
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace engine
