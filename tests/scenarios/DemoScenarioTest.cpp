// The demo that scripts/play runs without a display: it walks the city, drives
// round a block and fires at a citizen on the empty land at the city's edge, all
// through the input layer, writes its pictures and sums the run up.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include <unistd.h>

#include "app/Options.h"
#include "app/Runner.h"

namespace {

TEST(Demo, WalksDrivesAndShootsWritesItsPicturesAndSumsUp) {
  namespace fs = std::filesystem;
  // A folder of this run's own, so that two checkouts testing at once do not share it.
  fs::path dir = fs::temp_directory_path() / ("boulevard_demo_test_" + std::to_string(getpid()));
  fs::remove_all(dir);
  std::string err;
  auto o = app::parse_options({"--demo", "--size", "320x180", "--demo-dir",
                               (dir / "shots").string(), "--data-dir", (dir / "data").string()},
                              err);
  ASSERT_TRUE(o) << err;
  testing::internal::CaptureStdout();
  int rc = app::run(*o);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(rc, 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      out, m,
      std::regex(R"(walked ([0-9.]+) m, drove ([0-9.]+) m.* ([0-9]+) frames.*pictures: ([0-9]+) )"
                 R"(traffic cars, ([0-9]+) pedestrians; shots ([0-9]+), hits ([0-9]+), )"
                 R"(bodies ([0-9]+), cars damaged ([0-9]+), props broken ([0-9]+); watch: (.*))")))
      << out;
  EXPECT_GT(std::stof(m[1].str()), 60.0f) << "a minute of walking covers the length of a block";
  EXPECT_GT(std::stof(m[2].str()), 200.0f) << "then a drive round the block";
  // The streets are alive in the pictures: on average a traffic car in each of the nine, and
  // pedestrians close by in more than half of them.
  EXPECT_GE(std::stoi(m[4].str()), 9) << out;
  EXPECT_GE(std::stoi(m[5].str()), 5) << out;
  // Then the fight on the empty land: the pistol fired at the citizen until he fell (two
  // hits kill), and his body still lies there when the demo ends.
  EXPECT_GT(std::stoi(m[6].str()), 0) << out;
  EXPECT_GE(std::stoi(m[7].str()), 2) << out;
  EXPECT_GE(std::stoi(m[8].str()), 1) << out;
  // On the way it drove into the side of the street: its own car at least is damaged. On the
  // drive a bin in the lane is knocked flying.
  EXPECT_GE(std::stoi(m[9].str()), 1) << out;
  EXPECT_GE(std::stoi(m[10].str()), 1) << out;
  EXPECT_EQ(m[11].str(), "no violations") << out;
  int pictures = 0;
  for (auto& e : fs::directory_iterator(dir / "shots"))
    if (e.path().extension() == ".png" && fs::file_size(e.path()) > 1000) ++pictures;
  EXPECT_GE(pictures, 4);
  fs::remove_all(dir);
}

}  // namespace
