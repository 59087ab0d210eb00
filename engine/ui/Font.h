#pragma once
// A TrueType font rasterised on demand into one glyph atlas (an alpha
// texture), per whole pixel size. Text is laid out glyph by glyph from left to
// right in the order stored, with the font's kerning, and no shaping.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

// Code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::u32string utf8_to_code_points(std::string_view text);

class Font {
 public:
  // Null (and one logged line naming the file) when it cannot be read as a font.
  static std::shared_ptr<Font> load(const std::string& ttf_path);
  // DejaVu Sans from the system's fonts, loaded once; null if it is missing.
  static std::shared_ptr<Font> default_font();
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  ~Font();

  struct Glyph {
    Vec2 offset{0, 0};  // pixels from the pen on the baseline to the bitmap's top left (y down)
    Vec2 size{0, 0};    // bitmap pixels; zero for spaces
    Vec2 uv_min{0, 0}, uv_max{0, 0};
    float advance = 0;     // pixels the pen moves on
    bool in_font = false;  // false: the font has no such character (drawn as its empty box)
  };
  // Rasterised on first use; the atlas texture grows its contents.
  const Glyph& glyph(char32_t code_point, int pixel_size);
  float kerning(char32_t left, char32_t right, int pixel_size) const;
  float ascent(int pixel_size) const;  // pixels above the baseline
  float line_height(int pixel_size) const;
  // Width in pixels of one line.
  float measure(std::u32string_view line, int pixel_size);

  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  static constexpr int kAtlasSize = 1024;  // pixels a side

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<Texture> atlas_;
  std::map<std::pair<char32_t, int>, Glyph> glyphs_;
  int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;  // the packer's free corner and row height
  bool full_reported_ = false;
};

}  // namespace engine
