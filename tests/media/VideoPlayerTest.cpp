/*
 * Plays a small generated clip through VideoPlayer in a World that is ticked by hand, and checks
 * which frame is on show, when playback stops and what is logged when a file is refused. The
 * playback tests share one clip whose grey level encodes the frame number, so a texture can be
 * checked against the frame index the player reports. Tests with a World add the temporary folder
 * as a media folder before opening a video, because names are accepted only inside such folders.
 * Further tests cover path rules and the clip writer itself.
 */
#include "engine/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/media/GeneratedClip.h"
#include "engine/media/MediaSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

using engine::SceneObject;
using engine::VideoPlayer;

namespace {

// Grey level painted into frame i, so a decoded texture tells which frame it holds.
int grey_of(int frame) {
  // Stays within a byte for the 90-frame clip: frame 0 gives 20 and frame 89 gives 198. A longer
  // clip would wrap once 20 + 2 * frame passes 255, at frame 118.
  return 20 + frame * 2;
}

// A file in the test's temporary folder, unique to this process, removed at exit.
struct TempFile {
  // The process id in the name keeps two test processes running at once from overwriting or
  // removing each other's files.
  explicit TempFile(const std::string& name)
      : path(::testing::TempDir() + "boulevard_" + std::to_string(static_cast<long>(::getpid())) +
             "_" + name) {}
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

// A 90-frame, 30 fps clip written once for every test here.
const std::string& counted_clip() {
  // Must be declared before path, whose initialiser reads it. Being static, it keeps the clip on
  // disk until the process exits, not just until the first test ends.
  static const TempFile file("counted.mp4");
  // The lambda runs on the first call alone. A failed write is therefore recorded against
  // whichever test asked first, while later tests still get the path and fail when they use it.
  static const std::string path = [] {
    std::string p = file.path;
    engine::GeneratedClipSettings s;
    s.width = 64;
    s.height = 48;
    s.fps = 30;
    s.frames = 90;
    s.paint = [](int i, uint8_t* rgba, int w, int h) {
      // One flat colour over the whole picture survives lossy compression well, so a single
      // sampled pixel is enough to read the frame number back.
      for (int k = 0; k < w * h; ++k) {
        rgba[4 * k + 0] = rgba[4 * k + 1] = rgba[4 * k + 2] = static_cast<uint8_t>(grey_of(i));
        rgba[4 * k + 3] = 255;
      }
    };
    EXPECT_TRUE(engine::write_generated_clip(p, s));
    return p;
  }();
  return path;
}

struct PlayCase {
  const char* name;
  float frame;  // seconds of game time per frame
};

class VideoPlayback : public ::testing::TestWithParam<PlayCase> {};

// Ticks the world at the case's step and records each new frame index. The clip lasts 3 s, so a 60
// fps game sees each frame for about two ticks, while a step of 1/12 s covers 2.5 frames and has
// to skip some. The order must still rise strictly from 0 to 89.
TEST_P(VideoPlayback, ReportsEveryFrameInOrderThenStops) {
  float dt = GetParam().frame;
  engine::World world;
  engine::install_media(world)->add_media_folder(::testing::TempDir());
  auto* v = world.create_object("Intro")->add_component<VideoPlayer>();
  v->path = counted_clip();
  ASSERT_TRUE(v->open());
  EXPECT_EQ(v->frame_count(), 90);
  EXPECT_NEAR(v->frame_rate(), 30, 1e-3f);
  v->play();
  // Calling play() decodes nothing onto the screen by itself; -1 means no frame is on show until
  // the world ticks.
  EXPECT_EQ(v->frame(), -1) << "before the first frame";

  std::vector<int> seen;
  // The bound ends the test if playback never stops; the slowest case to finish, 1/60 s steps,
  // needs only about 180 ticks.
  for (int i = 0; i < 2000 && v->is_playing(); ++i) {
    world.tick(dt);
    if (v->frame() < 0) continue;
    if (seen.empty() || seen.back() != v->frame()) {
      seen.push_back(v->frame());
      // The texture holds the frame it says it holds.
      float grey = v->texture()->pixel(32, 24).r * 255;
      // Neighbouring frames differ by 2 grey levels, so a tolerance of 6 absorbs colour conversion
      // and compression but still catches a texture more than three frames off.
      EXPECT_NEAR(grey, grey_of(v->frame()), 6) << "frame " << v->frame();
    }
  }
  EXPECT_FALSE(v->is_playing());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 89);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  // The small margin lets the 1/30 case in despite rounding. At 1/12 s frames are skipped, so the
  // exact count would not hold.
  if (dt <= 1.0f / 30 + 1e-6f) {
    // Fast enough to show every one: exactly 0, 1, ..., 89.
    ASSERT_EQ(seen.size(), 90u);
    for (int i = 0; i < 90; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
  }
  EXPECT_EQ(v->frame(), 89) << "the last frame stays on show";
}

INSTANTIATE_TEST_SUITE_P(Video, VideoPlayback,
                         ::testing::Values(PlayCase{"sixty_fps_game", 1.0f / 60},
                                           PlayCase{"thirty_fps_game", 1.0f / 30},
                                           PlayCase{"slow_game", 1.0f / 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoPlayer, PlaysByItselfOnTheRendererOfItsObject) {
  engine::World world;
  engine::install_media(world)->add_media_folder(::testing::TempDir());
  SceneObject* screen = world.create_object("Screen");
  // The object stays inactive while its parts are put together, so the player does not start
  // before it has a path and a renderer.
  screen->set_active(false);
  auto* r = screen->add_component<engine::MeshRenderer>();
  r->mesh = engine::Mesh::plane({4, 3});
  r->set_shared_material(engine::Material::create("screen", "unlit"));
  auto* v = screen->add_component<VideoPlayer>();
  v->path = counted_clip();
  // Activation alone starts playback; play() is not called in this test.
  screen->set_active(true);
  EXPECT_TRUE(v->is_playing());
  world.simulate(0.5f);
  // Half a second at 30 fps is about frame 15, so 10 leaves room for start-up delay.
  EXPECT_GT(v->frame(), 10);
  EXPECT_EQ(r->material()->main_texture(), v->texture());
}

TEST(VideoPlayer, TimeScaleZeroHoldsTheFrame) {
  engine::World world;
  engine::install_media(world)->add_media_folder(::testing::TempDir());
  auto* v = world.create_object("Intro")->add_component<VideoPlayer>();
  v->path = counted_clip();
  v->play();
  world.simulate(0.5f);
  int held = v->frame();
  // Zero scale stops the video because it follows game time. It counts as held, not stopped, so
  // is_playing() stays true.
  world.time().time_scale = 0;
  world.simulate(1.0f);
  EXPECT_EQ(v->frame(), held);
  EXPECT_TRUE(v->is_playing());
}

TEST(VideoPlayer, LoopingStartsOverAtTheFirstFrame) {
  engine::World world;
  engine::install_media(world)->add_media_folder(::testing::TempDir());
  auto* v = world.create_object("Loop")->add_component<VideoPlayer>();
  v->path = counted_clip();
  v->loop = true;
  v->play();
  world.simulate(3.2f);  // a 3 s clip and a bit
  EXPECT_TRUE(v->is_playing());
  // 3.2 s is 0.2 s into the second round, about frame 6. Without the loop the player would be
  // stopped on frame 89.
  EXPECT_LT(v->frame(), 20);
}

TEST(VideoPlayer, AMissingFileIsReportedByNameAndNothingPlays) {
  engine::World world;
  engine::install_media(world)->add_media_folder(::testing::TempDir());
  engine::LogCapture log;
  auto* v = world.create_object("Broken")->add_component<VideoPlayer>();
  v->path = "no/such/intro.mp4";
  v->play();
  world.simulate(0.2f);
  EXPECT_TRUE(log.contains("no/such/intro.mp4"));
  EXPECT_FALSE(v->is_playing());
  EXPECT_EQ(v->frame(), -1);
}

// Names a scene file may give a video: only files inside the game's media folders.
TEST(MediaPaths, OnlyFilesInsideTheMediaFoldersAreOpened) {
  namespace fs = std::filesystem;
  const fs::path media = fs::path(::testing::TempDir()) / ("media_" + std::to_string(::getpid()));
  fs::create_directories(media / "clips");
  const fs::path outside =
      fs::path(::testing::TempDir()) / ("outside_" + std::to_string(::getpid()));
  fs::create_directories(outside);
  std::error_code ec;
  // create_directory_symlink throws if the name is taken, so a link left behind is removed first.
  // The error code overload keeps a missing link from being an error.
  fs::remove(media / "clips" / "away", ec);
  // This link lies inside the media folder by name but leads outside it, so the clips/away case
  // passes only if links are resolved before the folder check.
  fs::create_directory_symlink(outside, media / "clips" / "away");
  const std::vector<std::string> folders = {media.string()};
  struct Case {
    std::string name;
    bool taken;
  };
  // None of these clips is created, so the accepted names show that resolving a path does not
  // require the file to exist.
  for (const Case& c : {Case{"clips/intro.mp4", true}, Case{(media / "clips/a.mp4").string(), true},
                        Case{"http://127.0.0.1:8000/clip.mp4", false},
                        Case{"concat:clips/a.mp4|clips/b.mp4", false}, Case{"pipe:0", false},
                        Case{"file:clips/a.mp4", false}, Case{"../outside/a.mp4", false},
                        Case{"clips/../../outside/a.mp4", false}, Case{"/etc/passwd", false},
                        Case{"clips/away/a.mp4", false}, Case{"", false}}) {
    std::string why;
    const std::string file = engine::resolve_media_path(c.name, folders, why);
    EXPECT_EQ(!file.empty(), c.taken) << c.name << ": " << why;
    if (!c.taken) {
      EXPECT_FALSE(why.empty()) << c.name;
    }
  }
  // remove_all deletes the link itself without following it, so the outside folder needs its own
  // call.
  fs::remove_all(media, ec);
  fs::remove_all(outside, ec);
}

// A hostile scene file names a film on the network: nothing is fetched, one line says why.
TEST(MediaPaths, ASceneFilesVideoOnTheNetworkIsRefusedWithALine) {
  engine::World world;
  engine::install_media(world)->add_media_folder(::testing::TempDir());
  engine::LogCapture log;
  const char* scene = R"({ "scene": "Hostile", "objects": [
      { "name": "Screen", "components": [ { "type": "VideoPlayer",
          "fields": { "path": "http://127.0.0.1:9/clip.mp4" } } ] } ] })";
  engine::SceneFileResult r = engine::load_scene_text(world, scene, "hostile.json", nullptr);
  // The scene loads successfully even though its video is refused; the refusal shows when the
  // player opens the path.
  ASSERT_TRUE(r.ok) << r.error;
  auto* v = world.find_by_name("Screen")->get_component<VideoPlayer>();
  EXPECT_FALSE(v->open());
  EXPECT_TRUE(log.contains("'http://127.0.0.1:9/clip.mp4' names a protocol, not a file"));
  world.simulate(0.2f);
  EXPECT_FALSE(v->is_playing());
}

TEST(VideoPlayer, DestroyingItsObjectStopsIt) {
  engine::World world;
  engine::install_media(world)->add_media_folder(::testing::TempDir());
  SceneObject* o = world.create_object("Intro");
  auto* v = o->add_component<VideoPlayer>();
  v->path = counted_clip();
  v->play();
  world.simulate(0.2f);
  // The raw pointer must not be used after the object is destroyed; the Ref turns false instead,
  // which is how the test can ask.
  engine::Ref<VideoPlayer> handle(v);
  world.destroy(o);
  world.simulate(0.2f);
  EXPECT_FALSE(handle);
}

TEST(GeneratedClip, BadSettingsAreRefusedWithALine) {
  engine::LogCapture log;
  engine::GeneratedClipSettings s;
  s.width = 33;
  TempFile file("odd.mp4");
  EXPECT_FALSE(engine::write_generated_clip(file.path, s));
  EXPECT_TRUE(log.contains("odd.mp4"));
}

TEST(GeneratedClip, TheFfmpegCommandReadsWhatWeWrite) {
  // The stock tool agrees on the frame count, so the clip is a well-formed file.
  TempFile file("probe.avi");
  const std::string& p = file.path;
  engine::GeneratedClipSettings s;
  s.width = 32;
  s.height = 32;
  s.frames = 12;
  ASSERT_TRUE(engine::write_generated_clip(p, s));
  // ffprobe decodes the stream to count its frames and prints the bare number. The single quotes
  // keep a temporary path with spaces as one argument.
  std::string cmd =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=nb_read_frames -of csv=p=0 '" +
      p + "' 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) GTEST_SKIP() << "ffprobe not available";
  // The zero fill and the read of one byte less than the buffer leave a terminator for atoi.
  char buf[64] = {};
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  int rc = pclose(f);
  // popen starts a shell, which succeeds even if the tool is not installed; a missing ffprobe
  // shows up here as a non-zero exit code and no output.
  if (rc != 0 || n == 0) GTEST_SKIP() << "ffprobe not available";
  EXPECT_EQ(std::atoi(buf), 12);
}

}  // namespace
