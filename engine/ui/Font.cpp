/*
 * Turns text into measured, drawable glyphs with stb_truetype. load reads the font file and
 * creates a single-channel atlas; glyph then rasterizes each code point and pixel size on first
 * request, packs it into the atlas and caches the result. Metrics stay in font units and are
 * scaled to the pixel size on each call.
 */
#include "engine/ui/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

struct Font::Impl {
  // stb_truetype keeps a pointer into these bytes instead of copying them, so they must stay
  // unchanged for as long as info is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, line_gap = 0;  // font units
  float scale(int px) const { return stbtt_ScaleForPixelHeight(&info, float(px)); }
};

std::u32string utf8_to_code_points(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string is caught here, so the loop below can index s[i
    // + k] freely.
    if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload. E2 82 AC has extra 2 and mask 0x0F: 2, then 0x82,
    // then 0x20AC.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a bad sequence only one byte is skipped, so a valid character starting right behind it
    // is still decoded.
    i += ok ? extra + 1 : 1;
  }
  return out;
}

std::shared_ptr<Font> Font::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::error("font " + path + ": cannot open the file");
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font);
  font->impl_ = std::make_unique<Impl>();
  Impl& f = *font->impl_;
  f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  int offset = f.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f.data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f.info, f.data.data(), offset)) {
    log::error("font " + path + ": not a TrueType font");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.line_gap);
  font->atlas_ = Texture::create(kAtlasSize, kAtlasSize, TextureFormat::A8);
  if (!font->atlas_) return nullptr;
  font->atlas_->name = "font atlas";
  return font;
}

std::shared_ptr<Font> Font::default_font() {
  // Loaded on the first call and shared afterwards; a failed load is remembered as null and not
  // tried again.
  static std::shared_ptr<Font> font = load(kDefaultPath);
  return font;
}

Font::~Font() = default;

const Font::Glyph& Font::glyph(char32_t cp, int px) {
  px = std::max(1, px);
  auto key = std::make_pair(cp, px);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  Glyph g;
  const stbtt_fontinfo& info = impl_->info;
  float scale = impl_->scale(px);
  int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
  // Index 0 is the font's missing-glyph shape; its metrics and bitmap are still used, and in_font
  // tells callers about it.
  g.in_font = index != 0;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
  g.advance = advance * scale;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    // Shelf packing with a pixel of space around each glyph so filtering never bleeds.
    if (shelf_x_ + w + 1 > kAtlasSize) {
      shelf_x_ = 1;
      // The next shelf starts below the tallest glyph of the finished one, plus the pixel of
      // space.
      shelf_y_ += shelf_h_ + 1;
      shelf_h_ = 0;
    }
    if (shelf_y_ + h + 1 > kAtlasSize || w + 2 > kAtlasSize) {
      if (!full_reported_) log::warn("font: the glyph atlas is full; further glyphs are not drawn");
      // Warns once per font. The glyph is still cached with its advance but no size, so text keeps
      // its spacing.
      full_reported_ = true;
    } else {
      std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
      stbtt_MakeGlyphBitmap(&info, bitmap.data(), w, h, w, scale, scale, index);
      atlas_->update_region(shelf_x_, shelf_y_, w, h, bitmap.data());
      g.offset = {float(x0), float(y0)};
      g.size = {float(w), float(h)};
      g.uv_min = Vec2(shelf_x_, shelf_y_) / float(kAtlasSize);
      g.uv_max = Vec2(shelf_x_ + w, shelf_y_ + h) / float(kAtlasSize);
      // A glyph 20 pixels wide placed at 1 moves the next one to 22, leaving column 21 empty.
      shelf_x_ += w + 1;
      shelf_h_ = std::max(shelf_h_, h);
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

float Font::kerning(char32_t left, char32_t right, int px) const {
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                       static_cast<int>(right)) *
         impl_->scale(std::max(1, px));
}

float Font::ascent(int px) const {
  return impl_->ascent * impl_->scale(std::max(1, px));
}

float Font::line_height(int px) const {
  // stb_truetype reports descent as negative below the baseline, so subtracting adds it: 800, -200
  // and 100 make 1100 font units.
  return (impl_->ascent - impl_->descent + impl_->line_gap) * impl_->scale(std::max(1, px));
}

float Font::measure(std::u32string_view line, int px) {
  float w = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    // Goes through glyph, so measuring also rasterizes characters not yet cached and can use up
    // atlas space.
    w += glyph(line[i], px).advance;
    // Kerning belongs to pairs, so nothing is added after the last character; an empty line
    // measures 0.
    if (i + 1 < line.size()) w += kerning(line[i], line[i + 1], px);
  }
  return w;
}

}  // namespace engine
