// The game is killed (SIGKILL, as the phone's system kills an app) right after
// it said a save was made, and started again on the same data folder: the
// continue record of a save-point level and a slot saved from the pause menu
// are both there, with their money, and Continue resumes from them.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Setup.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Settings.h"
#include "game/frontend/GameMenu.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/MonyCount.h"
#include "game/gamestate/SaveSlots.h"
#include "game/gamestate/SettingsKeys.h"
#include "tests/scenarios/RunUntil.h"
#include "tests/scenarios/ScriptLines.h"

namespace scenario {
namespace {

namespace keys = game::keys;
constexpr float kFrame = 1.0f / 60.0f;

// What the game told the player it had saved.
struct Saved {
  int kind = 0;  // 1: the continue record at a save point; 2: a slot from the pause menu
  int story_position = 0;
  float money = 0;
  char label[40] = {};
};

// A start of the game: the real play scene on the data folder, headless, fixed step and seed.
struct GameRun {
  explicit GameRun(const std::string& data_dir) {
    options.headless = true;
    options.seed = 11;
    options.data_dir = data_dir;
    app::install_facilities(world, options);
    app::install_game(world);
  }
  bool start() {
    if (!world.load_scene_now(game::kPlayScene)) return false;
    world.simulate(3, kFrame);
    engine::SceneObject* gs = world.find_with_tag("GameState");
    game_state = gs ? gs->get_component<game::GameState>() : nullptr;
    money = gs ? gs->get_component<game::MonyCount>() : nullptr;
    engine::SceneObject* m = world.find_by_name("GameMenu");
    menu = m ? m->get_component<game::GameMenu>() : nullptr;
    return game_state && money && menu;
  }
  engine::Settings* settings() { return world.system<engine::Settings>(); }
  void script(const std::string& lines) {
    world.system<engine::InputSystem>()->set_script(
        script_from_lines(lines, world.time().frame_count, "kill").script);
  }
  template <class Fn>
  bool run_until(float seconds, Fn done) {
    return scenario::run_until(world, kFrame, seconds, done);
  }
  bool add_money() {
    const float before = money->Mony;
    script("+1 key_down T\n+2 key_up T");
    return run_until(3, [&] { return !money->courentMony && money->Mony > before; });
  }

  app::Options options;
  engine::World world{11};
  game::GameState* game_state = nullptr;
  game::MonyCount* money = nullptr;
  game::GameMenu* menu = nullptr;
};

// The game that is killed: it plays level 1 to its end, reaches the save point of level 2,
// saves into slot 2 from the pause menu and plays on, telling the test each save it made.
[[noreturn]] void play_until_killed(const std::string& dir, int out) {
  engine::log::set_quiet(true);
  GameRun g(dir);
  auto tell = [&](const Saved& s) {
    if (write(out, &s, sizeof s) != static_cast<ssize_t>(sizeof s)) _exit(3);
  };
  set(g.settings(), keys::SaveContineu, 1);
  if (!g.start() || !g.add_money()) _exit(2);
  g.game_state->FineCine();  // level 1's last checkpoint
  g.world.simulate(2.5f, kFrame);
  if (!g.add_money()) _exit(2);
  // Level 2 is a save point.
  g.game_state->CanCustomSave = true;
  if (!game::record_save_point(g.settings(), g.game_state->CinematicsLevelsCount)) _exit(2);
  tell({1, g.game_state->CinematicsLevelsCount, g.money->Mony, {}});
  if (!g.add_money()) _exit(2);
  g.script("+1 click BtnPause");
  if (!g.run_until(3, [&] { return g.menu->paused(); })) _exit(2);
  g.script("+1 click BtnSaveProf_2");
  if (!g.run_until(1, [&] { return !g.menu->save_message().empty(); })) _exit(2);
  Saved slot{2, g.game_state->CinematicsLevelsCount, g.money->Mony, {}};
  std::strncpy(slot.label, g.settings()->get_text("SaveProfName2").c_str(), sizeof slot.label - 1);
  tell(slot);
  g.script("+1 click BtnBackToGame");
  for (;;) {  // plays on, earning, until the kill
    g.add_money();
    g.world.simulate(0.2f, kFrame);
  }
}

class SaveKill : public ::testing::Test {
 protected:
  SaveKill() {
    dir_ = std::filesystem::temp_directory_path() /
           ("boulevard_kill_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~SaveKill() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Runs the game in a child process and kills it right after its `kill_after`th save.
  void run_and_kill(int kill_after) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      play_until_killed(dir_.string(), fds[1]);
    }
    close(fds[1]);
    Saved s;
    int got = 0;
    while (got < kill_after) {
      pollfd p{fds[0], POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 120000), 1) << "the game said nothing for two minutes";
      if (read(fds[0], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) break;
      saved[s.kind] = s;
      ++got;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_EQ(got, kill_after) << "the game ended on its own, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }

  std::filesystem::path dir_;
  Saved saved[3];
};

TEST_F(SaveKill, KilledRightAfterALevelsSavePointContinueResumesThereWithTheMoney) {
  run_and_kill(1);
  const Saved& record = saved[1];
  ASSERT_EQ(record.story_position, 2);
  GameRun again(dir_.string());
  EXPECT_TRUE(again.settings()->set_aside_path().empty()) << "the store opened clean";
  EXPECT_EQ(get(again.settings(), keys::SaveContineu), 2);
  EXPECT_EQ(get(again.settings(), keys::LastSave), 0);
  set(again.settings(), keys::LoadIndex, 0);  // the main menu's Continue
  ASSERT_TRUE(again.start());
  EXPECT_EQ(again.game_state->CinematicsLevelsCount, 2);
  EXPECT_EQ(again.money->Mony, record.money);
  EXPECT_EQ(again.money->SumMonys,
            game::MonyCount::counter_text(static_cast<int>(record.money), 9));
}

TEST_F(SaveKill, KilledRightAfterASlotSaveTheSlotAndTheRecordAreBothThere) {
  run_and_kill(2);
  const Saved& record = saved[1];
  const Saved& slot = saved[2];
  GameRun again(dir_.string());
  const game::SlotRead r = game::read_save_slot(again.settings(), 2);
  ASSERT_TRUE(r.loadable()) << r.problem;
  EXPECT_EQ(r.slot.label, slot.label);
  EXPECT_EQ(r.slot.story_position, slot.story_position);
  EXPECT_EQ(r.slot.money, slot.money);
  EXPECT_EQ(get(again.settings(), keys::SaveContineu), record.story_position);
  EXPECT_EQ(get(again.settings(), keys::SaveMony), record.money)
      << "money earned in the level saved last is not the record's";
  // Continue: the most recent save is the slot.
  set(again.settings(), keys::LoadIndex, 0);
  ASSERT_TRUE(again.start());
  EXPECT_EQ(again.game_state->IndexLastSave, 2);
  EXPECT_EQ(again.game_state->CinematicsLevelsCount, slot.story_position);
  EXPECT_EQ(again.money->Mony, slot.money);
}

}  // namespace
}  // namespace scenario
