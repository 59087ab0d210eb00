#include "content/city/CityLightBake.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"

namespace content {

using engine::Color;

namespace {

// Pixels of one bay (across) and one storey (up) in each map.
constexpr int kDayPx = 2, kDayStoreyPx = 16;
constexpr int kNightPx = 16, kNightStoreyPx = 16;

// The window of a bay and storey, as shares of the cell (the front texture's glass).
bool in_window(float u, float v) {
  return u >= 7.0f / 32 && u < 25.0f / 32 && v >= 8.0f / 32 && v < 24.0f / 32;
}

uint8_t byte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void put(std::vector<uint8_t>& px, int i, Color c) {
  px[static_cast<size_t>(i) * 4 + 0] = byte(c.r);
  px[static_cast<size_t>(i) * 4 + 1] = byte(c.g);
  px[static_cast<size_t>(i) * 4 + 2] = byte(c.b);
  px[static_cast<size_t>(i) * 4 + 3] = 255;
}

std::shared_ptr<engine::Texture> texture(int w, int h, const std::vector<uint8_t>& px,
                                         const std::string& name) {
  auto t = engine::Texture::create(w, h);
  t->update(px.data());
  t->wrap = engine::TextureWrap::Repeat;
  t->name = name;
  return t;
}

Color scale(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, 1};
}

// Keys of the day's light through the hours: warm and low in the morning,
// white at noon, golden in the late afternoon.
struct HourKey {
  float hour;
  Color tint;
};
constexpr HourKey kHourKeys[] = {
    {0, {0.36f, 0.4f, 0.5f, 1}},    {5, {0.38f, 0.41f, 0.5f, 1}},
    {6, {0.52f, 0.46f, 0.42f, 1}},  {8, {0.52f, 0.49f, 0.46f, 1}},
    {11, {0.5f, 0.5f, 0.5f, 1}},    {14, {0.5f, 0.5f, 0.49f, 1}},
    {16, {0.53f, 0.49f, 0.43f, 1}}, {17.5f, {0.56f, 0.46f, 0.38f, 1}},
    {19, {0.42f, 0.4f, 0.46f, 1}},  {24, {0.36f, 0.4f, 0.5f, 1}},
};

}  // namespace

float wall_occlusion(float height) {
  return 1.0f - 0.45f * std::exp(-std::max(height, 0.0f) / 0.7f);
}

Color hour_tint(float hour) {
  hour = std::clamp(hour, 0.0f, 24.0f);
  for (size_t i = 1; i < std::size(kHourKeys); ++i) {
    const HourKey& a = kHourKeys[i - 1];
    const HourKey& b = kHourKeys[i];
    if (hour > b.hour) continue;
    const float t = (hour - a.hour) / std::max(b.hour - a.hour, 1e-3f);
    return {a.tint.r + (b.tint.r - a.tint.r) * t, a.tint.g + (b.tint.g - a.tint.g) * t,
            a.tint.b + (b.tint.b - a.tint.b) * t, 1};
  }
  return kHourKeys[std::size(kHourKeys) - 1].tint;
}

CityLightMaps bake_city_light(const CityLayout& city, float storey, float lamp_height) {
  CityLightMaps maps;
  engine::Random rng(city.seed ^ 0x5eedu);

  // By day: the sky's light less what the street hides at the foot of the
  // walls, a little grime on the ground floor, a little weathering per bay.
  const int dw = kBakeBays * kDayPx, dh = kBakeStoreys * kDayStoreyPx;
  std::vector<float> shade(static_cast<size_t>(dw * dh));
  std::vector<float> bay_wear(kBakeBays);
  for (float& w : bay_wear) w = 0.96f + 0.06f * rng.value();
  for (int y = 0; y < dh; ++y) {
    const float height = (static_cast<float>(y) + 0.5f) / kDayStoreyPx * storey;
    const float grime = height < storey ? 0.94f : 1.0f;
    for (int x = 0; x < dw; ++x)
      shade[static_cast<size_t>(y * dw + x)] =
          wall_occlusion(height) * grime * bay_wear[static_cast<size_t>(x / kDayPx)];
  }
  std::vector<uint8_t> px(static_cast<size_t>(dw * dh * 4));
  for (int hour = 0; hour < 24; ++hour)
    for (int half = 0; half < 2; ++half) {
      const Color tint = hour_tint(static_cast<float>(hour) + 0.5f * static_cast<float>(half));
      for (int i = 0; i < dw * dh; ++i) put(px, i, scale(tint, shade[static_cast<size_t>(i)]));
      auto& slot = half ? maps.day_half_hour[hour] : maps.day_on_hour[hour];
      slot = texture(dw, dh, px, "CityDay_" + std::to_string(hour) + (half ? "_30" : "_00"));
    }

  // By night: some windows lit (most shop fronts on the ground floor), the
  // walls in the sky's dim blue, the lamps' warm glow on the lower storeys.
  const int nw = kBakeBays * kNightPx, nh = kBakeStoreys * kNightStoreyPx;
  std::vector<char> lit(static_cast<size_t>(kBakeBays * kBakeStoreys));
  for (int s = 0; s < kBakeStoreys; ++s)
    for (int b = 0; b < kBakeBays; ++b)
      lit[static_cast<size_t>(s * kBakeBays + b)] = rng.value() < (s == 0 ? 0.75f : 0.35f);
  const Color neutral{0.5f, 0.5f, 0.5f, 1}, glow_detail{1, 0.72f, 0.4f, 1};
  const Color sky_dim{0.13f, 0.14f, 0.2f, 1}, lamp{0.42f, 0.33f, 0.2f, 1};
  const Color window_light{1, 0.86f, 0.62f, 1};
  std::vector<uint8_t> detail(static_cast<size_t>(nw * nh * 4)), light(detail.size());
  for (int y = 0; y < nh; ++y) {
    const int s = y / kNightStoreyPx;
    const float v = static_cast<float>(y % kNightStoreyPx + 0.5f) / kNightStoreyPx;
    const float height = (static_cast<float>(y) + 0.5f) / kNightStoreyPx * storey;
    const float reach = std::exp(-std::max(height - 1.0f, 0.0f) / (lamp_height * 0.45f));
    const Color wall{sky_dim.r + lamp.r * reach, sky_dim.g + lamp.g * reach,
                     sky_dim.b + lamp.b * reach, 1};
    for (int x = 0; x < nw; ++x) {
      const int b = x / kNightPx;
      const float u = static_cast<float>(x % kNightPx + 0.5f) / kNightPx;
      const int i = y * nw + x;
      const bool glowing = in_window(u, v) && lit[static_cast<size_t>(s * kBakeBays + b)];
      put(detail, i, glowing ? glow_detail : neutral);
      put(light, i, glowing ? window_light : scale(wall, wall_occlusion(height)));
    }
  }
  maps.night_detail = texture(nw, nh, detail, "CityNightDetail");
  maps.night_light = texture(nw, nh, light, "CityNightLight");
  return maps;
}

}  // namespace content
