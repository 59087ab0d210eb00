#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/core/Log.h"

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

  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  for (const Case& c : {Case{{"--frames", "ten"}, "--frames"}, Case{{"--frames"}, "needs a value"},
                        Case{{"--size", "big"}, "--size"}, Case{{"--wobble"}, "unknown option"},
                        Case{{"--frame-time", "0"}, "--frame-time"},
                        Case{{"--time", "24:00"}, "--time"}, Case{{"--time", "12"}, "--time"},
                        Case{{"--time", "7:60"}, "--time"}, Case{{"--time", "dusk"}, "--time"}}) {
    std::string e;
    EXPECT_FALSE(app::parse_options(c.args, e));
    EXPECT_NE(e.find(c.message), std::string::npos) << e;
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
  EXPECT_EQ(r["watch"]["rules"].size(), 11u);
  EXPECT_TRUE(r["player"].is_object());
  EXPECT_FALSE(r["player"].contains("position")) << "no player in this scene";
}

TEST(HeadlessRun, AnUnknownStartSceneIsAnError) {
  std::string err;
  auto o = app::parse_options({"--headless", "--frames", "5", "--scene", "Atlantis"}, err);
  engine::LogCapture log;
  EXPECT_NE(app::run(*o), 0);
  EXPECT_TRUE(log.contains("Atlantis"));
}

}  // namespace
