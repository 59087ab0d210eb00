#include "content/media/IntroVideo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/media/GeneratedClip.h"
#include "engine/media/MediaSystem.h"
#include "engine/media/VideoDecoder.h"
#include "engine/platform/Settings.h"

namespace content {

namespace {

struct Rgb {
  float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void put(unsigned char* rgba, int width, int x, int y, Rgb c) {
  unsigned char* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
  p[0] = static_cast<unsigned char>(std::clamp(c.r, 0.0f, 1.0f) * 255);
  p[1] = static_cast<unsigned char>(std::clamp(c.g, 0.0f, 1.0f) * 255);
  p[2] = static_cast<unsigned char>(std::clamp(c.b, 0.0f, 1.0f) * 255);
  p[3] = 255;
}

// Roof heights of the skyline, as fractions of the picture's height, one per
// column band; the same every run.
float roof_at(float u) {
  static float roofs[40];
  static bool made = false;
  if (!made) {
    engine::Random rng(1402);
    for (float& r : roofs) r = rng.range_float(0.12f, 0.45f);
    made = true;
  }
  int band = std::clamp(static_cast<int>(u * 40), 0, 39);
  return roofs[band];
}

}  // namespace

void paint_intro_frame(int index, unsigned char* rgba, int width, int height) {
  const float t = static_cast<float>(index) / std::max(1, kIntroFrames - 1);  // 0..1
  const Rgb night{0.03f, 0.04f, 0.12f}, dawn{0.95f, 0.55f, 0.3f}, day{0.45f, 0.65f, 0.9f};
  const float street = 0.8f;  // the street line, from the top
  const float sun_y = 0.75f - 0.55f * t;
  const float car_x = -0.2f + 1.4f * t;
  for (int y = 0; y < height; ++y) {
    const float v = static_cast<float>(y) / height;
    // The sky brightens from night through dawn to day, lightest at the horizon.
    Rgb top = mix(night, day, t * 1.2f - 0.2f);
    Rgb horizon = mix(mix(night, dawn, t * 2), day, t * 2 - 1);
    Rgb sky = mix(top, horizon, v / street);
    for (int x = 0; x < width; ++x) {
      const float u = static_cast<float>(x) / width;
      Rgb c = sky;
      float du = (u - 0.7f) * width / height, dv = v - sun_y;
      if (du * du + dv * dv < 0.006f) c = {1, 0.9f, 0.6f};
      // The skyline drifts slowly to the left.
      float roof = street - roof_at(std::fmod(u + t * 0.1f, 1.0f));
      if (v > roof && v < street) {
        c = mix({0.05f, 0.05f, 0.08f}, {0.35f, 0.3f, 0.32f}, t);
        // Lit windows, fewer as the day comes.
        int wx = static_cast<int>(u * width) / 4, wy = static_cast<int>(v * height) / 5;
        bool window = (x % 4 == 1) && (y % 5 == 2) && ((wx * 7 + wy * 13) % 5 < 2 - t * 2);
        if (window) c = {1, 0.85f, 0.45f};
      }
      if (v >= street) c = mix({0.06f, 0.06f, 0.07f}, {0.22f, 0.22f, 0.24f}, t);
      // A car with its headlights on drives along the street.
      float cu = (u - car_x) * width / height;
      if (v > street + 0.02f && v < street + 0.08f && cu > -0.1f && cu < 0.06f)
        c = {0.7f, 0.1f, 0.1f};
      if (v > street + 0.03f && v < street + 0.06f && cu >= 0.06f && cu < 0.35f)
        c = mix(c, {1, 0.95f, 0.7f}, (0.35f - cu) / 0.35f * (1 - t * 0.7f));
      put(rgba, width, x, y, c);
    }
  }
}

namespace {

// The cache folder is the game's own: a real folder (not a link), of this user, that no one
// else may write into; one the game makes is made so.
bool own_private_folder(const std::filesystem::path& dir, std::string& why) {
  std::error_code ec;
  const bool made = std::filesystem::create_directories(dir, ec);
  if (ec) {
    why = "cannot be made (" + ec.message() + ")";
    return false;
  }
  if (made) ::chmod(dir.c_str(), 0700);
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = "is not a folder";
    return false;
  }
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    why = "belongs to another user or can be written by others";
    return false;
  }
  return true;
}

// A clip found in the cache is taken only if it is a plain file of this user that decodes to
// the intro's size and length; anything else is removed and made again.
bool usable_clip(const std::filesystem::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
  engine::VideoDecoder d;
  return d.open(file.string()) && d.width() == kIntroWidth && d.height() == kIntroHeight &&
         d.frame_count() == kIntroFrames;
}

// Reserves a fresh name for the clip being written: made here, by this process, or not at all.
bool reserve(const std::filesystem::path& part) {
  const int fd = ::open(part.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

std::string game_cache_folder(engine::World& world) {
  std::string dir;
  if (auto* s = world.system<engine::Settings>(); s && !s->path().empty()) {
    dir = (std::filesystem::path(s->path()).parent_path() / "cache").string();
  } else {
    // Settings kept in memory: a folder of this run's own, made fresh and private.
    static const std::string run_dir = [] {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "boulevard-cache-XXXXXX").string();
      return ::mkdtemp(pattern.data()) ? pattern : std::string();
    }();
    dir = run_dir;
  }
  if (auto* media = world.system<engine::MediaSystem>()) media->add_media_folder(dir);
  return dir;
}

std::string intro_video_path(const std::string& cache_dir) {
  static std::string done_dir, done_path;  // one attempt per folder and process
  if (!done_dir.empty() && done_dir == cache_dir) return done_path;
  done_dir = cache_dir;
  done_path.clear();
  std::string why;
  const std::filesystem::path dir(cache_dir);
  if (cache_dir.empty() || !own_private_folder(dir, why)) {
    engine::log::error("intro: the cache folder " + cache_dir + " " +
                       (cache_dir.empty() ? std::string("is not known") : why) + ": no intro film");
    return done_path;
  }
  // The name carries the clip's shape, so a clip from an older build is never taken.
  const std::filesystem::path file =
      dir / ("intro-" + std::to_string(kIntroWidth) + "x" + std::to_string(kIntroHeight) + "-" +
             std::to_string(kIntroFrames) + "f.mp4");
  std::error_code ec;
  if (usable_clip(file)) return done_path = file.string();
  std::filesystem::remove(file, ec);  // a link, a stranger's or a broken clip: not ours to play
  // Written under a name of this process, then moved into place in one step, so a game
  // starting at the same moment never reads half a clip.
  std::filesystem::path part = file;
  part += "." + std::to_string(::getpid()) + ".part.mp4";
  std::filesystem::remove(part, ec);
  if (!reserve(part)) {
    engine::log::error("intro: cannot make " + part.string() + ": no intro film");
    return done_path;
  }
  engine::GeneratedClipSettings clip;
  clip.width = kIntroWidth;
  clip.height = kIntroHeight;
  clip.fps = kIntroFps;
  clip.frames = kIntroFrames;
  clip.paint = [](int index, uint8_t* rgba, int w, int h) { paint_intro_frame(index, rgba, w, h); };
  if (!engine::write_generated_clip(part.string(), clip)) {
    engine::log::error("intro: cannot write the intro film to " + part.string());
    std::filesystem::remove(part, ec);
    return done_path;
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    engine::log::error("intro: cannot move the intro film to " + file.string() + ": " +
                       ec.message());
    std::filesystem::remove(part, ec);
    return done_path;
  }
  return done_path = file.string();
}

}  // namespace content
