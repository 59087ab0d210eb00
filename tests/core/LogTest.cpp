/*
 * Checks that a scoped log listener receives lines with their levels while it lives and nothing
 * once it is destroyed: three lines are logged inside its block and one after it.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

TEST(Log, AListenerHearsEachLineWithItsLevelUntilItGoes) {
  log::set_quiet(true);
  // Declared outside the block so that it outlives the listener, whose lambda writes into it by
  // reference.
  std::vector<std::pair<LogLevel, std::string>> heard;
  {
    LogListener listener(
        [&](LogLevel level, std::string_view line) { heard.emplace_back(level, line); });
    log::info("the city streams in");
    log::warn("scene unload: \"City_Part_2\" is not loaded");
    log::error("report: cannot write /nowhere");
  }
  log::warn("after the listener went");
  log::set_quiet(false);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], std::make_pair(LogLevel::Info, std::string("the city streams in")));
  // The text comes without the level's prefix, as it was written.
  EXPECT_EQ(heard[1], std::make_pair(LogLevel::Warning,
                                     std::string("scene unload: \"City_Part_2\" is not loaded")));
  EXPECT_EQ(heard[2].first, LogLevel::Error);
}

}  // namespace
