// The money counter: its zero-padded text, the half-second roll of each gain or
// payment, the taxi fare, and the money a run starts with from the store.
#include "game/gamestate/MonyCount.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/ui/UiText.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/SaveSlots.h"
#include "game/gamestate/SettingsKeys.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using game::MonyCount;
namespace keys = game::keys;

struct CounterCase {
  int amount;
  int digits;
  const char* shown;
};

// The minus sign takes one of the places: -300 at 9 digits is the sign and eight digits. A number
// longer than the width is shown whole, and a width of 0 adds no padding.
TEST(MonyCountText, IsZeroPaddedToTheDigitsAndNeverCut) {
  for (const CounterCase& c :
       {CounterCase{0, 9, "000000000"}, CounterCase{1250, 9, "000001250"},
        CounterCase{999999999, 9, "999999999"}, CounterCase{1234567890, 9, "1234567890"},
        CounterCase{-300, 9, "-00000300"}, CounterCase{42, 0, "42"}})
    EXPECT_EQ(MonyCount::counter_text(c.amount, c.digits), c.shown) << c.amount;
}

class MonyCountTest : public GameFixture {
 protected:
  // The game-state object as the play scene has it: the game state and the counter.
  MonyCount* make_counter(int story_position = 0, bool with_game_state = true) {
    engine::SceneObject* o = world.create_object("GameState");
    o->set_tag("GameState");
    if (with_game_state) {
      // Added before the counter, so the game state runs its start first and can hand the counter
      // its money.
      game_state = o->add_component<game::GameState>();
      game_state->DevMod = true;  // the story position stays as set here
      game_state->CinematicsLevelsCount = story_position;
    }
    engine::SceneObject* counter = world.create_object("TxtMony");
    text = counter->add_component<engine::UiText>();
    auto* m = o->add_component<MonyCount>();
    m->TxtMony = text;
    return m;
  }
  // Frames until the running addition has ended (at most `limit` seconds).
  float seconds_to_settle(MonyCount* m, float limit = 5) {
    // Counts frames until courentMony clears. If the roll never ends, the loop stops at the limit
    // and returns about 5 s, which fails a check on the roll's length.
    int frames = 0;
    while (m->courentMony && frames * kFrame < limit) {
      frame();
      ++frames;
    }
    return frames * kFrame;
  }
  game::GameState* game_state = nullptr;
  engine::UiText* text = nullptr;
};

TEST_F(MonyCountTest, ANewGameStartsWithNoMoneyOnTheCounter) {
  set(settings, keys::SaveMony, 5000.0f);
  set(settings, keys::NewGameAgain, 1);
  // Both the old money and the new-game request are in the store; the request must win over the
  // 5000.
  MonyCount* m = make_counter();
  frame();
  EXPECT_EQ(m->Mony, 0);
  EXPECT_EQ(text->text, "000000000");
  EXPECT_FALSE(m->enabled()) << "the counter only runs while an addition rolls";
}

struct RollCase {
  const char* name;
  float start;
  float add;
  float expected;
};

class MoneyRoll : public MonyCountTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(MoneyRoll, RollsOverAboutHalfASecondAndEndsOnTheExactAmount) {
  const RollCase& c = GetParam();
  MonyCount* m = make_counter();
  frame();
  m->Mony = c.start;
  // Mony was set directly, which does not by itself change the label.
  m->ShowMony();
  m->AddMony(c.add);
  frame();
  const float midway = m->Mony;
  EXPECT_NE(midway, c.start) << "the counter moves from the first frame";
  EXPECT_NEAR(seconds_to_settle(m), 0.5f, 0.05f);
  // Compared exactly, so the roll must finish on the target itself and not on a sum of steps with
  // rounding errors.
  EXPECT_EQ(m->Mony, c.expected);
  // The label rounds to whole money with halves away from zero: 112.5 shows as 000000113 while
  // Mony keeps the half.
  EXPECT_EQ(text->text, MonyCount::counter_text(static_cast<int>(std::lround(c.expected)), 9));
  EXPECT_FALSE(m->enabled());
}

INSTANTIATE_TEST_SUITE_P(Amounts, MoneyRoll,
                         ::testing::Values(RollCase{"payment_of_300_from_1000", 1000, -300, 700},
                                           RollCase{"developer_key_80", 0, 80, 80},
                                           RollCase{"level_reward_1500", 250, 1500, 1750},
                                           RollCase{"fractional_fare_ends_on_its_amount", 100,
                                                    12.5f, 112.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A call during a roll is dropped, not queued or added to the target: 500 and then 200 ends on
// 500. Callers must wait for courentMony to clear before the next amount counts.
TEST_F(MonyCountTest, ASecondAdditionWhileOneRollsIsLost) {
  MonyCount* m = make_counter();
  frame();
  m->AddMony(500);  // a level reward
  m->AddMony(200);  // a checkpoint's, in the same frame
  seconds_to_settle(m);
  EXPECT_EQ(m->Mony, 500);
  m->AddMony(200);
  seconds_to_settle(m);
  EXPECT_EQ(m->Mony, 700) << "once the first has ended the next one counts";
}

TEST_F(MonyCountTest, AnAmountThatIsNotANumberIsRefused) {
  MonyCount* m = make_counter();
  frame();
  m->Mony = 300;
  // NaN spreads through every sum it enters, so it must be refused before a roll starts. The flag
  // is checked straight after the call to show that no roll began.
  m->AddMony(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(m->courentMony);
  simulate(1);
  EXPECT_EQ(m->Mony, 300);
}

TEST_F(MonyCountTest, ASaveDuringARollKeepsTheAmountItWillEndOn) {
  MonyCount* m = make_counter();
  frame();
  m->Mony = 1000;
  m->ShowMony();
  m->AddMony(-300);
  // One frame leaves Mony somewhere between 1000 and 700. settled_money() must give the end of the
  // roll, or a save made now would store a half-paid amount.
  frame();
  EXPECT_EQ(m->settled_money(), 700);
}

TEST_F(MonyCountTest, ATaxiRideOf400MetresPays50) {
  MonyCount* m = make_counter();
  engine::SceneObject* from = world.create_object("Pickup");
  engine::SceneObject* to = world.create_object("Stop");
  // The square root of 240² + 320² is 400. The fare of 50 is one unit of money for each 8 m; it is
  // worked out first and only paid, as a normal roll, by TaxiEndGetMony.
  to->set_position({240, 0, 320});  // 400 m straight away
  m->TaxiCalMony(from, to);
  EXPECT_FLOAT_EQ(m->FinalCash, 50);
  frame();
  m->TaxiEndGetMony();
  seconds_to_settle(m);
  EXPECT_EQ(m->Mony, 50);
}

// ---- The money a run starts with ---------------------------------------------------------

struct StartMoneyCase {
  const char* name;
  int load_index, last_save;
  bool save_mony_stored;
  float expected;
  int expected_slot;
};

class StartMoney : public MonyCountTest, public ::testing::WithParamInterface<StartMoneyCase> {};

TEST_P(StartMoney, ComesFromTheSlotOrTheContinueRecord) {
  const StartMoneyCase& c = GetParam();
  // Each source holds a different amount, so the result tells which one was used: 1250 in slot 2,
  // 3300 in slot 3, 640 in the record and 15 in the scene. Slot 4 stays empty.
  game::write_save_slot(settings, {2, "2026-12-25 07:00:00", 3, 1250});
  game::write_save_slot(settings, {3, "2026-12-25 08:00:00", 4, 3300});
  set(settings, keys::LoadIndex, c.load_index);
  set(settings, keys::LastSave, c.last_save);
  if (c.save_mony_stored) set(settings, keys::SaveMony, 640.0f);
  // Without a game state, the counter has to find its starting money in the store by itself.
  MonyCount* m = make_counter(0, false);
  m->Mony = 15;  // the scene's value
  frame();
  EXPECT_EQ(m->Mony, c.expected);
  EXPECT_EQ(m->IndexLastSave, c.expected_slot);
}

// The cases show the order of choice: the slot asked for, then the last one saved, then the
// record, then the scene's value. When no slot is used, IndexLastSave is 0, even if an empty slot
// was asked for.
INSTANTIATE_TEST_SUITE_P(
    Sources, StartMoney,
    ::testing::Values(StartMoneyCase{"slot_asked_by_the_menu", 3, 2, true, 3300, 3},
                      StartMoneyCase{"the_most_recent_slot", 0, 2, true, 1250, 2},
                      StartMoneyCase{"the_continue_record", 0, 0, true, 640, 0},
                      StartMoneyCase{"no_money_in_the_record_keeps_the_scenes", 0, 0, false, 15, 0},
                      StartMoneyCase{"an_empty_slot_falls_back_to_the_record", 4, 0, true, 640, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonyCountTest, TheRecordsMoneyFollowsOnlyOnceTheStoryHasMovedPastIt) {
  set(settings, keys::SaveContineu, 3);
  set(settings, keys::SaveMony, 100.0f);
  // The story stands at 3, the same as the stored position, so the first gain takes the money to
  // 150 but leaves the record at 100.
  MonyCount* m = make_counter(3);
  frame();
  m->AddMony(50);
  seconds_to_settle(m);
  EXPECT_EQ(get(settings, keys::SaveMony), 100) << "still in the level saved last";
  // Now 4 is past the stored 3, so the next gain is recorded: 150 + 50 gives 200.
  game_state->CinematicsLevelsCount = 4;  // the level ended
  m->AddMony(50);
  frame();
  EXPECT_EQ(get(settings, keys::SaveMony), 200) << "stored whole as the roll starts";
  seconds_to_settle(m);
  EXPECT_EQ(get(settings, keys::SaveMony), 200);
}

TEST_F(MonyCountTest, ANewGameRequestIsReadBeforeTheGameStateClearsIt) {
  // The game state runs its start first here: it hands the counter its money itself.
  set(settings, keys::SaveContineu, 5);
  set(settings, keys::SaveMony, 9000.0f);
  set(settings, keys::NewGameAgain, 1);
  MonyCount* m = make_counter();
  // make_counter switches this on to hold the story position. It goes off before the first frame
  // so that the game state deals with the new-game request and resets the record.
  game_state->DevMod = false;
  frame();
  EXPECT_EQ(m->Mony, 0);
  // The request is used up in the same frame, so a later start does not wipe the money again.
  EXPECT_EQ(get(settings, keys::NewGameAgain), 0);
  EXPECT_EQ(get(settings, keys::SaveContineu), 0) << "the new game has a record of its own";
  EXPECT_EQ(get(settings, keys::SaveMony), 0);
}

}  // namespace
}  // namespace game_test
