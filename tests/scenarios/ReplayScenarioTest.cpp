// The same seed and the same input give the same world, bit for bit: run twice, and run
// once recording the player's input and once replaying that recording. A different seed
// gives another world. The run report's state hash holds every object's transform and
// every body's velocities at exit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"

namespace {

namespace fs = std::filesystem;

class Replay : public ::testing::Test {
 protected:
  Replay() : dir_(fs::temp_directory_path() / ("boulevard_replay_" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // A walk up the street, a jump, a turn and a run back: the player, the camera, the
    // crowd and the traffic all take part.
    std::ofstream(dir_ / "walk.txt") << "60 joystick MoveJoy 0 1\n"
                                        "700 click BtnJump\n"
                                        "900 joystick MoveJoy 1 0.2\n"
                                        "1300 press BtnSpeed\n"
                                        "1300 joystick MoveJoy 0 -1\n"
                                        "2200 release BtnSpeed\n"
                                        "2200 joystick MoveJoy 0 0\n";
  }
  ~Replay() override { fs::remove_all(dir_); }

  // The state hash at the end of a 3,000-frame run on a fresh data folder.
  std::string run(const std::string& name, uint64_t seed, const std::vector<std::string>& more) {
    const fs::path report = dir_ / (name + ".json");
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     "3000",
                                     "--seed",
                                     std::to_string(seed),
                                     "--data-dir",
                                     (dir_ / ("data-" + name)).string(),
                                     "--report",
                                     report.string()};
    args.insert(args.end(), more.begin(), more.end());
    std::string err;
    auto o = app::parse_options(args, err);
    EXPECT_TRUE(o) << err;
    if (!o) return {};
    EXPECT_EQ(app::run(*o), 0);
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    return r.is_object() && r.contains("state_hash") ? r["state_hash"].get<std::string>() : "";
  }
  std::string script() const { return (dir_ / "walk.txt").string(); }
  std::string recording() const { return (dir_ / "recorded.txt").string(); }

  fs::path dir_;
};

TEST_F(Replay, TheSameSeedAndInputGiveTheSameWorldAndARecordingReplaysIt) {
  const std::string first = run("first", 5, {"--input", script(), "--record", recording()});
  ASSERT_EQ(first.size(), 16u);
  std::ifstream recorded(recording());
  int events = 0;
  for (std::string line; std::getline(recorded, line);)
    if (!line.empty() && line[0] != '#') ++events;
  EXPECT_GE(events, 7) << "the walk's events were recorded";
  EXPECT_EQ(run("again", 5, {"--input", script()}), first) << "the same run twice";
  EXPECT_EQ(run("replayed", 5, {"--input", recording()}), first)
      << "replayed from what the first run recorded";
  EXPECT_NE(run("other_seed", 6, {"--input", script()}), first) << "another seed, another city";
}

}  // namespace
