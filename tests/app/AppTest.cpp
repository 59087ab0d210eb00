/*
 * Checks the command line, the frame-time statistics and whole headless runs of the application.
 * Text arguments go through app::parse_options, which gives back options or leaves its reason in a
 * string. The run tests hand those options to app::run, then judge it by its exit code, the lines
 * caught in a log capture and the JSON report read back from the test folder. The capture has to
 * exist before the run starts, and the report can be read only after it ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Report.h"
#include "app/Runner.h"
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

TEST(CommandLine, OptionsParseAndBadValuesSayWhatIsWrong) {
  std::string err;
  auto o = app::parse_options({"--headless", "--frames", "600", "--seed", "9", "--scene",
                               "CitySens", "--size", "320x180", "--report", "r.json"},
                              err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 600);
  EXPECT_EQ(o->seed, 9u);
  EXPECT_EQ(o->scene, "CitySens");
  EXPECT_EQ(o->width, 320);
  EXPECT_EQ(o->report_file, "r.json");
  EXPECT_EQ(o->start_hour, -1) << "the scene's own clock";
  auto t = app::parse_options({"--time", "07:05"}, err);
  ASSERT_TRUE(t) << err;
  EXPECT_EQ(t->start_hour, 7);
  EXPECT_EQ(t->start_minute, 5);

  // Pairs a bad command line with a piece of text its error must contain, so the wording around
  // that piece may change freely.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // 3000000000 is above the largest signed 32-bit value, 2147483647, but still fits in 64 bits. A
  // parser that reads a wide number and then narrows it would wrap here, so this case is needed
  // beside the far longer one.
  for (const Case& c : {Case{{"--frames", "ten"}, "--frames"}, Case{{"--frames"}, "needs a value"},
                        Case{{"--size", "big"}, "--size"}, Case{{"--wobble"}, "unknown option"},
                        Case{{"--frame-time", "0"}, "--frame-time"},
                        Case{{"--frames", "99999999999999"}, "is too large"},
                        Case{{"--frames", "3000000000"}, "is too large"},
                        Case{{"--data-dir", ""}, "--data-dir: needs a folder name"},
                        Case{{"--time", "24:00"}, "--time"}, Case{{"--time", "12"}, "--time"},
                        Case{{"--time", "7:60"}, "--time"}, Case{{"--time", "dusk"}, "--time"}}) {
    // A fresh string for each case keeps an earlier message from satisfying a later check.
    std::string e;
    EXPECT_FALSE(app::parse_options(c.args, e));
    EXPECT_NE(e.find(c.message), std::string::npos) << e;
  }
  // A value holding control characters or line breaks is quoted back on one printable line.
  for (const char* option : {"--weather", "--time", "--frames", "--size"}) {
    std::string e;
    EXPECT_FALSE(app::parse_options({option, "079\x13\x13\n\x13"}, e));
    EXPECT_EQ(e.find_first_of("\n\x13"), std::string::npos) << option << ": " << e;
    // The doubled backslash looks for the four printable characters of the escape, not for the
    // control byte itself.
    EXPECT_NE(e.find("\\x13"), std::string::npos) << e;
  }
}

// Frame times over a run of any length, in memory that does not grow with it: median and
// p95 within a thousandth of the exact ones.
TEST(FrameTimes, MedianAndP95AreThoseOfEveryFrameToAThousandth) {
  app::FrameStats stats;
  EXPECT_EQ(stats.median(), 0) << "no frames yet";
  // 7919 shares no factor with 10000, so the remainders run through 0 to 9999 in scattered order,
  // 20 times each over 200000 frames. The median is then about 0.5 + 5.0 = 5.5 ms and p95 about
  // 0.5 + 9.5 = 10.0 ms. The largest product, about 1.58 billion, still fits in an int.
  for (int i = 0; i < 200000; ++i) stats.add(0.5 + (i * 7919 % 10000) * 0.001);  // 0.5..10.5 ms
  EXPECT_EQ(stats.frames(), 200000u);
  EXPECT_NEAR(stats.median(), 5.5, 5.5 * 1e-3);
  EXPECT_NEAR(stats.p95(), 10.0, 10.0 * 1e-3);
  // Three odd values among 200000 can shift the median's rank by a place or two at most, far
  // inside the tolerance.
  stats.add(-1);
  stats.add(std::nan(""));
  stats.add(1e9);
  EXPECT_NEAR(stats.median(), 5.5, 5.5 * 1e-3) << "odd times are counted, not trusted";
}

TEST(CommandLine, TheWeatherAtStartIsOneOfTheFiveRecords) {
  std::string err;
  auto o = app::parse_options({"--weather", "4"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->weather, 4);
  EXPECT_EQ(app::parse_options({}, err)->weather, -1) << "the level's, or one at random";
  for (const char* bad : {"5", "-1", "rain"}) {
    std::string e;
    EXPECT_FALSE(app::parse_options({"--weather", bad}, e));
    EXPECT_NE(e.find("--weather: expected a weather record from 0 to 4, got \"" + std::string(bad)),
              std::string::npos)
        << e;
  }
}

TEST(CommandLine, TheWindowedGameOpensOnTheMainMenuAndHeadlessRunsOnThePlayScene) {
  engine::World world;
  app::install_game(world);
  if (!world.scenes().has("MainMenu")) GTEST_SKIP() << "this build has no content";
  struct Case {
    std::vector<std::string> args;
    const char* scene;
  };
  // An explicit --scene wins over the default of the mode: headless with MainMenu named opens
  // MainMenu, not the play scene.
  for (const Case& c : {Case{{}, "MainMenu"}, Case{{"--headless"}, "LightAndPlayerSens"},
                        Case{{"--demo"}, "LightAndPlayerSens"},
                        Case{{"--headless", "--scene", "MainMenu"}, "MainMenu"},
                        Case{{"--scene", "CitySens"}, "CitySens"}}) {
    std::string err;
    auto o = app::parse_options(c.args, err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(app::first_scene(*o, world), c.scene) << ::testing::PrintToString(c.args);
  }
}

TEST(HeadlessRun, WritesTheReportWithFramesTimesObjectsAndMetrics) {
  std::string path = ::testing::TempDir() + "/report.json";
  std::string err;
  auto o = app::parse_options(
      {"--headless", "--frames", "90", "--scene", "CallbackTest", "--report", path}, err);
  ASSERT_TRUE(o);
  engine::LogCapture log;
  ASSERT_EQ(app::run(*o), 0);
  EXPECT_TRUE(log.contains("first frame")) << "the default scene's behaviours report their calls";
  std::ifstream in(path);
  ASSERT_TRUE(in);
  nlohmann::json r = nlohmann::json::parse(in);
  EXPECT_EQ(r["frames"], 90);
  // This holds at any machine speed, since a 95th percentile cannot lie below the median of the
  // same frames.
  EXPECT_GE(r["frame_ms"]["p95"].get<double>(), r["frame_ms"]["median"].get<double>());
  EXPECT_GT(r["peak_rss_mb"].get<double>(), 0);
  EXPECT_TRUE(r["objects_by_tag"].is_object());
  EXPECT_TRUE(r["metrics"].is_object());
}

TEST(HeadlessRun, WithTheWatchOnTheReportSaysWhatTheWatchFound) {
  std::string path = ::testing::TempDir() + "/watched.json";
  std::string err;
  auto o = app::parse_options(
      {"--headless", "--frames", "30", "--scene", "CallbackTest", "--watch", "--report", path},
      err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->watch);
  ASSERT_EQ(app::run(*o), 0);
  std::ifstream in(path);
  nlohmann::json r = nlohmann::json::parse(in);
  ASSERT_TRUE(r.contains("watch"));
  EXPECT_EQ(r["watch"]["violations"], 0);
  // Adding or removing a rule of the watch changes this number.
  EXPECT_EQ(r["watch"]["rules"].size(), 12u);
  EXPECT_TRUE(r["player"].is_object());
  EXPECT_FALSE(r["player"].contains("position")) << "no player in this scene";
}

// A run told to replay input it cannot read fails with its reason, before it starts: a
// broken automated run must not pass on no input.
TEST(HeadlessRun, AnInputScriptThatCannotBeReadIsAnError) {
  const std::string folder = ::testing::TempDir();
  // The second path is the folder itself: it exists, yet it holds no script to read, so testing
  // for existence alone would not be enough.
  for (const std::string& path : {folder + "/no-such-run.txt", folder}) {
    std::string err;
    auto o = app::parse_options({"--headless", "--frames", "5", "--input", path}, err);
    // Parsing accepts the path as plain text; the failure belongs to the run, which returns 2.
    ASSERT_TRUE(o) << err;
    engine::LogCapture log;
    EXPECT_EQ(app::run(*o), 2) << path;
    EXPECT_TRUE(log.contains("--input: cannot read the input script " + path)) << path;
  }
}

TEST(HeadlessRun, AnUnknownStartSceneIsAnError) {
  std::string err;
  // The parser takes any scene name. Whether the scene exists comes out only in app::run, which
  // must fail and name it in the log.
  auto o = app::parse_options({"--headless", "--frames", "5", "--scene", "Atlantis"}, err);
  engine::LogCapture log;
  EXPECT_NE(app::run(*o), 0);
  EXPECT_TRUE(log.contains("Atlantis"));
}

}  // namespace
