#include "app/Runner.h"

#include <unistd.h>
#include <chrono>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/Demo.h"
#include "app/Report.h"
#include "app/Setup.h"
#include "app/TestScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#if APP_HAS_ENGINE_RENDER
#include "engine/render/RenderSystem.h"
#endif

namespace app {

std::string first_scene(const Options& o, engine::World& world) {
  if (!o.scene.empty()) return o.scene;
  if (!o.headless && !o.demo && world.scenes().has("MainMenu")) return "MainMenu";
  if (world.scenes().has("LightAndPlayerSens")) return "LightAndPlayerSens";
  return kCallbackScene;
}

namespace {

// The frame-rate cap in force: none while each frame waits for the screen's refresh
// (pacing on top of that would drop to every other refresh).
int frame_rate_cap(engine::World& world) {
#if APP_HAS_ENGINE_RENDER
  if (auto* r = world.system<engine::RenderSystem>(); r && r->quality().vsync_count > 0) return 0;
#endif
  return world.time().target_frame_rate;
}

// Waits out the rest of a frame so that a windowed run keeps to the frame-rate cap.
void pace(std::chrono::steady_clock::time_point frame_start, int target_frame_rate) {
  if (target_frame_rate <= 0) return;
  std::this_thread::sleep_until(frame_start +
                                std::chrono::microseconds(1000000 / target_frame_rate));
}

}  // namespace

int run(const Options& options) {
  Options o = options;
  if (o.demo) {
    // The demo is a fixed-step scripted run, with pictures drawn offscreen.
    o.headless = true;
    if (o.frames < 0) o.frames = kDemoFrames;
    // Its own store, so a demo never touches a player's progress.
    if (o.data_dir.empty())
      o.data_dir =
          (std::filesystem::temp_directory_path() / ("boulevard-demo-" + std::to_string(getpid())))
              .string();
  }
  if (!o.input_script.empty()) {
    // A run told to replay input that cannot be read fails, rather than passing on no input.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.input_script, ec)) {
      engine::log::error(
          "--input: cannot read the input script " + o.input_script +
          (std::filesystem::exists(o.input_script, ec) ? ": it is not a file" : ": no such file"));
      return 2;
    }
  }
  if (!o.log_file.empty() && !engine::log::set_file(o.log_file))
    engine::log::error("log: cannot write " + o.log_file);

  engine::World world(o.seed);
  install_facilities(world, o);
  install_game(world);
  install_watch(world, o);

  std::string scene = first_scene(o, world);
  if (!world.scenes().has(scene)) {
    engine::log::error("no scene named \"" + scene + "\"");
    return 2;
  }
  choose_story_start(world, o);
  world.load_scene_now(scene);
  prepare_run(world, o);
  if (o.demo) start_demo(world, o.demo_dir);
  int frame_limit = o.frames;
  // A screenshot run without a frame limit ends once the picture is taken.
  if (frame_limit < 0 && o.headless && !o.screenshot_file.empty())
    frame_limit = o.screenshot_frame + 1;

  FrameStats stats;
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (!world.quit_requested()) {
    if (frame_limit >= 0 && static_cast<int>(world.time().frame_count) >= frame_limit) break;
    float frame_seconds = o.frame_seconds;
    auto start = clock::now();
    if (!o.headless) {
      frame_seconds = std::chrono::duration<float>(start - last).count();
      last = start;
    }
    world.tick(frame_seconds);
    double ms = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    stats.add(ms - world.metrics().get("render.frame_ms", 0));
    if (!o.headless) pace(start, frame_rate_cap(world));
  }
  if (!world.quit_requested()) world.request_quit();

  if (o.demo) std::printf("%s\n", finish_demo(world, stats.median()).line().c_str());
  if (!o.report_file.empty() && !write_report(o.report_file, world, stats)) return 1;
  return 0;
}

}  // namespace app
