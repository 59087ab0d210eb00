// The demo that scripts/play runs without a display: it walks the city
// through the input layer, writes its pictures and sums the run up.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "app/Options.h"
#include "app/Runner.h"

namespace {

TEST(Demo, WalksTheCityStreetsWritesItsPicturesAndSumsUp) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "boulevard_demo_test";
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
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(walked ([0-9.]+) m.* ([0-9]+) frames)")))
      << out;
  EXPECT_GT(std::stof(m[1].str()), 60.0f) << "a minute of walking covers the length of a block";
  int pictures = 0;
  for (auto& e : fs::directory_iterator(dir / "shots"))
    if (e.path().extension() == ".png" && fs::file_size(e.path()) > 1000) ++pictures;
  EXPECT_GE(pictures, 4);
  fs::remove_all(dir);
}

}  // namespace
