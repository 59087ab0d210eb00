// The stored progress: the table of keys, the slot records as written and read
// back, damaged slot values, the continue record, and where a run starts.
#include "game/gamestate/SaveSlots.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "game/gamestate/SettingsKeys.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using game::SaveSlot;
using game::SlotRead;
namespace keys = game::keys;

// ---- The keys table ----------------------------------------------------------------------

TEST(SettingsKeys, EveryKeyIsNamedOnceWithTheTypeTheGameReadsItAs) {
  // The insert reports false for a name already in the set, so the second of two equal entries
  // fails and is printed.
  std::set<std::string_view> names;
  for (const game::KeyInfo& k : game::all_setting_keys()) {
    EXPECT_TRUE(names.insert(k.name).second) << k.name << " is in the table twice";
    EXPECT_FALSE(k.meaning.empty()) << k.name;
  }
  // One key spelled as it lies in the store, with its slot number where it has one, and what the
  // table must say of it.
  struct Row {
    const char* stored;
    game::KeyType type;
    bool per_slot;
  };
  // A slot key is looked up with its number attached, and the number may have more than one digit:
  // "SaveProfLevel12" must still find the per-slot Int entry.
  for (const Row& r : {Row{"NewGameAgain", game::KeyType::Int, false},
                       Row{"SaveMony", game::KeyType::Float, false},
                       Row{"SaveProfName2", game::KeyType::Text, true},
                       Row{"SaveProfLevel12", game::KeyType::Int, true},
                       Row{"SaveProfMony1", game::KeyType::Float, true},
                       Row{"MaxDisLOD", game::KeyType::Float, false},
                       Row{"language", game::KeyType::Text, false}}) {
    const game::KeyInfo* k = game::find_setting_key(r.stored);
    // Stops the test here on a missing key, since the next checks read through the pointer.
    ASSERT_NE(k, nullptr) << r.stored;
    EXPECT_EQ(k->type, r.type) << r.stored;
    EXPECT_EQ(k->per_slot, r.per_slot) << r.stored;
  }
  // A slot prefix matches only with a number after it, so the bare prefix and one ending in a
  // letter are both unknown. Case counts too: "language" is a key, "Language" is not.
  for (const char* unknown : {"SaveProfLevel", "SaveProfLevelX", "MaxAi", "Language", ""})
    EXPECT_EQ(game::find_setting_key(unknown), nullptr) << unknown;
}

class SaveSlotsTest : public GameFixture {};

TEST_F(SaveSlotsTest, AbsentKeysReadAsTheirDefaults) {
  EXPECT_EQ(get(settings, keys::MaxAI), 0);
  EXPECT_EQ(get(settings, keys::SaveMony), 0.0f);
  EXPECT_EQ(get(settings, keys::language), "");
  EXPECT_EQ(get(settings, keys::SaveProfName, 3), "");
  // The cast gives the null the type of a store pointer.
  EXPECT_EQ(get(static_cast<engine::Settings*>(nullptr), keys::SaveContineu), 0)
      << "without a store every key is its default";
  set(settings, keys::SaveProfLevel, 2, 6);
  EXPECT_EQ(settings->get_int("SaveProfLevel2"), 6) << "a slot key is its prefix and number";
}

// ---- Slot records ------------------------------------------------------------------------

TEST_F(SaveSlotsTest, ASlotIsWrittenWholeAndReadBackAsSaved) {
  // The fields are slot number, label, story position and money. 1250.5 has an exact float form,
  // so it can be compared for equality after the round trip.
  game::write_save_slot(settings, {2, "2026-12-25 08:00:00", 5, 1250.5f});
  EXPECT_EQ(settings->get_text("SaveProfName2"), "2026-12-25 08:00:00");
  EXPECT_EQ(settings->get_int("SaveProfLevel2"), 5);
  EXPECT_EQ(settings->get_float("SaveProfMony2"), 1250.5f);
  EXPECT_EQ(get(settings, keys::LastSave), 2) << "the slot is the most recent save";
  const SlotRead r = game::read_save_slot(settings, 2, 12);
  ASSERT_TRUE(r.loadable()) << r.problem;
  EXPECT_EQ(r.slot.label, "2026-12-25 08:00:00");
  EXPECT_EQ(r.slot.story_position, 5);
  EXPECT_EQ(r.slot.money, 1250.5f);
  // Slot 1 was never written. An empty slot is no error, so ok() holds, yet there is nothing to
  // load: callers must ask loadable() before using a slot.
  const SlotRead empty = game::read_save_slot(settings, 1);
  EXPECT_TRUE(empty.ok());
  EXPECT_TRUE(empty.slot.empty());
  EXPECT_FALSE(empty.loadable());
}

// One way of spoiling a single stored value of slot 2, and a piece of the problem text it must
// produce.
struct SlotDamageCase {
  const char* name;
  const char* key;
  // The marker "<absent>" removes the key instead of storing this text.
  std::string value;  // stored as text
  const char* message_part;
};

class DamagedSlot : public SaveSlotsTest, public ::testing::WithParamInterface<SlotDamageCase> {};

TEST_P(DamagedSlot, IsReportedByKeyAndValueAndLeavesTheOtherSlotsAlone) {
  const SlotDamageCase& c = GetParam();
  // Slots 1 and 3 are good neighbours with values of their own, so a reader that stopped at the
  // damage or mixed up the slots would show.
  game::write_save_slot(settings, {1, "2026-12-24 20:00:00", 2, 400});
  game::write_save_slot(settings, {2, "2026-12-25 08:00:00", 5, 1250});
  game::write_save_slot(settings, {3, "2026-12-25 09:00:00", 6, 2000});
  if (c.value == "<absent>")
    settings->remove(c.key);
  else
    settings->set_text(c.key, c.value);
  // The list starts at slot 1, so slots[1] is slot 2. The 12 limits the story positions accepted.
  const auto slots = game::list_save_slots(settings, 3, 12);
  ASSERT_EQ(slots.size(), 3u);
  // Unlike an empty slot, a damaged one fails ok() as well as loadable().
  EXPECT_FALSE(slots[1].ok());
  EXPECT_FALSE(slots[1].loadable());
  EXPECT_NE(slots[1].problem.find("save slot 2"), std::string::npos) << slots[1].problem;
  EXPECT_NE(slots[1].problem.find(c.message_part), std::string::npos) << slots[1].problem;
  EXPECT_TRUE(slots[0].loadable());
  EXPECT_EQ(slots[0].slot.money, 400);
  EXPECT_TRUE(slots[2].loadable());
  EXPECT_EQ(slots[2].slot.story_position, 6);
}

// Being a number is not enough: "inf" is refused as money, "2.5" is not whole, and -1 and 40 are
// whole but fall outside a story of 12.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedSlot,
    ::testing::Values(
        SlotDamageCase{"money_in_words", "SaveProfMony2", "12x", "\"SaveProfMony2\" holds \"12x\""},
        SlotDamageCase{"money_missing", "SaveProfMony2", "<absent>",
                       "\"SaveProfMony2\" is missing"},
        SlotDamageCase{"money_infinite", "SaveProfMony2", "inf", "not an amount of money"},
        SlotDamageCase{"level_in_words", "SaveProfLevel2", "five", "not a story position"},
        SlotDamageCase{"level_with_a_fraction", "SaveProfLevel2", "2.5", "not a story position"},
        SlotDamageCase{"level_below_the_story", "SaveProfLevel2", "-1", "outside the story"},
        SlotDamageCase{"level_past_the_story", "SaveProfLevel2", "40", "outside the story"},
        SlotDamageCase{"level_missing", "SaveProfLevel2", "<absent>", "is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The continue record -------------------------------------------------------------------

TEST_F(SaveSlotsTest, TheContinueRecordOnlyMovesForwardAndBecomesTheMostRecentSave) {
  set(settings, keys::SaveContineu, 3);
  // Writing the slot makes LastSave 2, which the refused save points below must leave alone.
  game::write_save_slot(settings, {2, "2026-12-25 08:00:00", 3, 100});
  // Reaching the recorded position again is not progress: with 3 stored, 3 and 2 are refused and 4
  // is taken.
  EXPECT_FALSE(game::record_save_point(settings, 3));
  EXPECT_FALSE(game::record_save_point(settings, 2));
  EXPECT_EQ(get(settings, keys::LastSave), 2) << "an older save point leaves the slot latest";
  EXPECT_TRUE(game::record_save_point(settings, 4));
  EXPECT_EQ(get(settings, keys::SaveContineu), 4);
  // In LastSave, 0 stands for the continue record and a positive number for that slot.
  EXPECT_EQ(get(settings, keys::LastSave), 0) << "Continue now loads the record, not slot 2";
  EXPECT_TRUE(game::read_save_slot(settings, 2).loadable()) << "the slot itself stays";
}

// ---- Where a run starts ----------------------------------------------------------------------

TEST_F(SaveSlotsTest, ADamagedSlotAskedForStartsFromTheContinueRecordAndWritesNothing) {
  set(settings, keys::SaveContineu, 4);
  set(settings, keys::SaveMony, 880.0f);
  // Position 6 and money 1250 differ from the record's 4 and 880, so the result shows which source
  // was used.
  game::write_save_slot(settings, {2, "2026-12-25 08:00:00", 6, 1250});
  // Only the money is spoiled. The level 6 is still readable, but the start must not mix it with
  // the record's money: the whole slot is passed over.
  settings->set_text("SaveProfMony2", "12x");
  set(settings, keys::LoadIndex, 2);
  const game::RunStart start = game::read_run_start(settings, 12);
  EXPECT_EQ(start.slot, 0);
  EXPECT_EQ(start.story_position, 4);
  EXPECT_EQ(start.money, 880);
  // The problem text carries both the cause and what was used instead.
  EXPECT_NE(start.problem.find("\"SaveProfMony2\" holds \"12x\""), std::string::npos)
      << start.problem;
  EXPECT_NE(start.problem.find("continue record"), std::string::npos) << start.problem;
  EXPECT_EQ(settings->get_text("SaveProfMony2"), "12x") << "the damaged value is kept as found";
  EXPECT_EQ(get(settings, keys::LoadIndex), 2);
}

TEST_F(SaveSlotsTest, LoadingADamagedOrEmptySlotIsRefusedWithItsReasonAndStoresNothing) {
  // An empty builder is enough, as the test only asks whether the scene gets loaded.
  world.scenes().add_builder(game::kPlayScene, [](engine::World&, engine::Scene&) {});
  game::write_save_slot(settings, {2, "2026-12-25 08:00:00", 6, 1250});
  settings->set_text("SaveProfLevel2", "six");
  set(settings, keys::LoadIndex, 0);
  // The returned text is the reason for a refusal; an empty one means the load was accepted.
  EXPECT_NE(game::load_save_slot(world, 2).find("\"SaveProfLevel2\" holds \"six\""),
            std::string::npos);
  EXPECT_NE(game::load_save_slot(world, 3).find("save slot 3 is empty"), std::string::npos);
  EXPECT_EQ(get(settings, keys::LoadIndex), 0);
  // Gives a load requested by mistake a frame to happen before the scene is checked.
  frame();
  EXPECT_FALSE(world.is_scene_loaded(game::kPlayScene));

  // The same slot 3 that was refused while empty is now filled, so its contents alone make the
  // difference.
  game::write_save_slot(settings, {3, "2026-12-25 09:00:00", 5, 40});
  EXPECT_EQ(game::load_save_slot(world, 3), "");
  EXPECT_EQ(get(settings, keys::LoadIndex), 3);
  frame();
  EXPECT_TRUE(world.is_scene_loaded(game::kPlayScene));
}

}  // namespace
}  // namespace game_test
