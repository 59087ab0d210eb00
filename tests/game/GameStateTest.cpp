// The game state on a small world: start-of-run rules, message timers,
// scene streaming and the failure restart.
#include "game/gamestate/GameState.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/GeneratedClip.h"
#include "engine/media/Timeline.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "game/gamestate/ContinueGame.h"
#include "game/gamestate/EnterExit_Scnes.h"
#include "game/player/Player.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using game::GameState;

// The captions are matched exactly, including any outer space. FailureCaption takes their
// addresses, so they have to stay objects that live for the whole run.
const std::string kCaptionDead = "\u0647\u0632\uFEAE\uFEE3\uFE8E\uFBFF\uFE91 \u0627\uFEAA\uFEA7";
const std::string kCaptionArrested = " \u06CC\u062F\uFE8E\uFE98\uFED3\u0627 \uFEAE\uFBFF\uFB94";
const std::string kCaptionFailed =
    "\u0645\uFE8E\uFEE4\uFE97\uFE8E\uFEE7 \uFE96\uFBFE\u0631\uFEEE\uFEE3\uFE8E\uFEE3";

class GameStateTest : public GameFixture {
 protected:
  // Fields set on the returned component before the first frame() count as set by the scene,
  // because the start rules run in that frame. Developer mode is the default so that a test's own
  // story position is not replaced from the settings.
  GameState* make_game_state(bool dev_mode = true) {
    engine::SceneObject* o = world.create_object("GameState");
    o->set_tag("GameState");
    auto* gs = o->add_component<GameState>();
    gs->DevMod = dev_mode;
    return gs;
  }
  // A scene name needs a builder before it can be loaded. An empty one is enough here, since these
  // tests look at which scenes are loaded and not at what is in them.
  void add_empty_scene(const std::string& name) {
    world.scenes().add_builder(name, [](engine::World&, engine::Scene&) {});
  }
  // Returns a count and not a yes or no, because loading the same scene twice is one of the
  // mistakes the streaming tests must notice.
  int loaded_count(const std::string& name) const {
    int n = 0;
    for (int i = 0; i < world.loaded_scene_count(); ++i)
      if (world.loaded_scene(i).name == name) ++n;
    return n;
  }
};

// ---- Start of a game run ----------------------------------------------------------------

struct StartCase {
  const char* name;
  std::map<std::string, int> stored;
  bool dev_mode;
  // What the scene itself says before the first frame; outside developer mode the settings are
  // expected to overrule it.
  int scene_set_position;
  int expected_position;
  int expected_slot;
  int expected_new_game_flag;  // "NewGameAgain" afterwards
  // With 0 no label is stored, and then a slot counts as empty even if its level number is there.
  int saved_slot = 0;          // a slot the pause menu filled, with its date as the label
};

class StartOfRun : public GameStateTest, public ::testing::WithParamInterface<StartCase> {};

// The settings are written before the game state exists and the position is read after one frame,
// because the choice of source is made once at the start.
TEST_P(StartOfRun, StoryPositionComesFromTheStoredSlot) {
  const StartCase& c = GetParam();
  for (const auto& [key, value] : c.stored) settings->set_int(key, value);
  if (c.saved_slot)
    settings->set_text("SaveProfName" + std::to_string(c.saved_slot), "2026-12-25 07:40:00");
  GameState* gs = make_game_state(c.dev_mode);
  gs->CinematicsLevelsCount = c.scene_set_position;
  frame();
  EXPECT_EQ(gs->CinematicsLevelsCount, c.expected_position);
  EXPECT_EQ(gs->IndexLastSave, c.expected_slot);
  EXPECT_EQ(settings->get_int("NewGameAgain"), c.expected_new_game_flag);
}

// The cases fix the order of the sources: a new game request first, then the slot asked for, then
// the last save, then the continue record. For example LastSave 2 with level 6 beats SaveContineu
// 1 and gives position 6. An asked-for slot 3 without a label is passed over even though it holds
// level 4, so SaveContineu 1 is used and the slot reads 0.
INSTANTIATE_TEST_SUITE_P(
    Slots, StartOfRun,
    ::testing::Values(
        StartCase{"new_game_starts_at_zero_and_clears_the_request",
                  {{"NewGameAgain", 1}, {"SaveContineu", 5}, {"LoadIndex", 2}},
                  false,
                  3,
                  0,
                  0,
                  0},
        StartCase{"no_slot_reads_the_continue_record",
                  {{"LoadIndex", 0}, {"LastSave", 0}, {"SaveContineu", 2}},
                  false,
                  0,
                  2,
                  0,
                  0},
        StartCase{
            "load_index_three_reads_the_slot_three_level",
            {{"LoadIndex", 3}, {"SaveProfLevel3", 4}, {"SaveProfMony3", 250}, {"SaveContineu", 1}},
            false,
            0,
            4,
            3,
            0,
            3},
        StartCase{
            "last_save_is_used_when_no_slot_was_asked_for",
            {{"LastSave", 2}, {"SaveProfLevel2", 6}, {"SaveProfMony2", 0}, {"SaveContineu", 1}},
            false,
            0,
            6,
            2,
            0,
            2},
        StartCase{"an_empty_slot_asked_for_goes_on_from_the_continue_record",
                  {{"LoadIndex", 3}, {"SaveProfLevel3", 4}, {"SaveContineu", 1}},
                  false,
                  0,
                  1,
                  0,
                  0},
        StartCase{"developer_mode_neither_reads_nor_writes",
                  {{"NewGameAgain", 1}, {"SaveContineu", 5}},
                  true,
                  7,
                  7,
                  0,
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Messages ----------------------------------------------------------------------------

struct LineCheck {
  // Counted from the moment of showing and not from the previous check, so the times of one case
  // must rise.
  float at;  // seconds after the message was shown
  std::string plain;
  std::string level;
};

struct MessageCase {
  const char* name;
  std::string plain;              // shown on the plain line ("" for none)
  std::string level;              // shown on the level line ("" for none)
  std::vector<std::string> list;  // shown as a message list (empty for none)
  std::vector<LineCheck> checks;  // in time order
};

class MessageTimers : public GameStateTest, public ::testing::WithParamInterface<MessageCase> {};

// The messages are shown after one frame, so the start of the game state is over before any timer
// begins. Where a case has both lines, the plain one is shown first and the level one right after
// it in the same frame.
TEST_P(MessageTimers, LinesClearAfterTheirDisplayTimes) {
  const MessageCase& c = GetParam();
  GameState* gs = make_game_state();
  frame();
  if (!c.plain.empty()) gs->ShowMsgs(c.plain, false, false);
  if (!c.level.empty()) gs->ShowMsgs(c.level, true, false);
  if (!c.list.empty()) {
    // The entries have to be in place before the call, which then takes its text from the list and
    // not from its first argument.
    gs->ListMsgs = c.list;
    gs->ShowMsgs("", false, true);
  }
  float elapsed = 0;
  for (const LineCheck& check : c.checks) {
    // Runs just the time since the last check: for checks at 4.9 and 5.2 the second step is 0.3 s.
    simulate(check.at - elapsed);
    elapsed = check.at;
    EXPECT_EQ(gs->plain_line(), check.plain) << "plain line at " << check.at << " s";
    EXPECT_EQ(gs->level_line(), check.level) << "level line at " << check.at << " s";
  }
}

// Each change is bracketed by checks at least a tenth of a second away, so rounding to whole
// frames cannot tip a case. With both lines up, the plain one goes at 2.5 s and the level one
// stays 10 s more, to 12.5. A list of three changes at 5 and 10 s and ends at 12.5, as its last
// entry gets only half the time.
INSTANTIATE_TEST_SUITE_P(
    Timers, MessageTimers,
    ::testing::Values(
        MessageCase{
            "plain_message_stays_five_seconds", "hi", "", {}, {{4.9f, "hi", ""}, {5.2f, "", ""}}},
        MessageCase{
            "level_message_stays_ten_seconds", "", "go", {}, {{9.9f, "", "go"}, {10.2f, "", ""}}},
        MessageCase{"both_lines_share_one_timer_so_the_plain_one_goes_at_two_and_a_half",
                    "hi",
                    "go",
                    {},
                    {{2.4f, "hi", "go"}, {2.6f, "", "go"}, {12.4f, "", "go"}, {12.7f, "", ""}}},
        MessageCase{"a_three_entry_list_shows_five_five_and_two_and_a_half_seconds",
                    "",
                    "",
                    {"one", "two", "three"},
                    {{4.9f, "", "one"},
                     {5.2f, "", "two"},
                     {9.9f, "", "two"},
                     {10.2f, "", "three"},
                     {12.4f, "", "three"},
                     {12.8f, "", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameStateTest, ASecondMessageListStartsAgainAtItsFirstEntry) {
  GameState* gs = make_game_state();
  frame();
  gs->ListMsgs = {"a", "b"};
  gs->ShowMsgs("", false, true);
  // Two entries take 5 + 2.5 = 7.5 s, so at 8 s the first list is finished and has been emptied.
  simulate(8);
  EXPECT_EQ(gs->level_line(), "");
  EXPECT_TRUE(gs->ListMsgs.empty());
  gs->ListMsgs = {"c", "d", "e"};
  gs->ShowMsgs("", false, true);
  // Checked without a frame in between: the first entry must appear within the call, and it must
  // be the new list's first, not a place left over from the old one.
  EXPECT_EQ(gs->level_line(), "c");
  simulate(5.2f);
  EXPECT_EQ(gs->level_line(), "d");
}

// ---- Scene streaming ------------------------------------------------------------------------

TEST_F(GameStateTest, ASceneThatIsNotLoadedIsLoadedAndRemembered) {
  add_empty_scene("Int_Garage");
  GameState* gs = make_game_state();
  frame();
  gs->SceneControl("Int_Garage");
  // A few frames are allowed because the load need not be finished when SceneControl returns.
  simulate(0.1f);
  EXPECT_EQ(loaded_count("Int_Garage"), 1);
  EXPECT_EQ(gs->lastScneName, "Int_Garage");
}

TEST_F(GameStateTest, ASceneThatIsAlreadyLoadedIsNotLoadedAgain) {
  add_empty_scene("Int_Garage");
  // Loaded through the world and not through the game state, so the game state has to look at what
  // is really loaded and cannot rely on its own record.
  ASSERT_TRUE(world.load_scene_now("Int_Garage", engine::LoadMode::Additive));
  GameState* gs = make_game_state();
  frame();
  gs->SceneControl("Int_Garage");
  simulate(0.2f);
  EXPECT_EQ(loaded_count("Int_Garage"), 1);
  EXPECT_EQ(gs->curentThisScene, 0);
  // Asked again once it is loaded by someone else: still one copy.
  gs->SceneControl("Int_Garage");
  simulate(0.2f);
  EXPECT_EQ(loaded_count("Int_Garage"), 1);
}

// Walks the story through an interior, a city part and another interior. The garage goes when the
// story moves on, while CitySens stays loaded beside the warehouse.
TEST_F(GameStateTest, TheStoryUnloadsTheLevelSceneButNeverACityPart) {
  for (const char* s : {"Int_Garage", "CitySens", "L03_Warehouse"}) add_empty_scene(s);
  GameState* gs = make_game_state();
  // The story position is the index into this list, and it has to be filled before the first frame
  // because the start already loads entry 0.
  gs->ScenesLevel = {"Int_Garage", "CitySens", "L03_Warehouse"};
  frame();  // the start loads the scene of position 0
  simulate(0.1f);
  ASSERT_EQ(loaded_count("Int_Garage"), 1);
  EXPECT_TRUE(gs->InteriorScene);

  gs->CinematicsLevelsCount = 1;
  gs->SceneControl("CitySens");
  simulate(0.2f);
  EXPECT_EQ(loaded_count("Int_Garage"), 0);
  EXPECT_EQ(loaded_count("CitySens"), 1);
  // The flag follows the scene now entered, so it is off in a city part and on again for the
  // warehouse.
  EXPECT_FALSE(gs->InteriorScene);

  gs->CinematicsLevelsCount = 2;
  gs->SceneControl("L03_Warehouse");
  simulate(0.2f);
  EXPECT_EQ(loaded_count("CitySens"), 1);
  EXPECT_EQ(loaded_count("L03_Warehouse"), 1);
  EXPECT_TRUE(gs->InteriorScene);
}

TEST_F(GameStateTest, ADoorIntoASceneAlreadyLoadedLoadsNothingAndForgetsTheLevelScene) {
  add_empty_scene("Int_Garage");
  ASSERT_TRUE(world.load_scene_now("Int_Garage", engine::LoadMode::Additive));
  GameState* gs = make_game_state();
  frame();
  // A made-up name, so the empty value at the end shows that the door cleared it and not that it
  // was never set.
  gs->lastScneName = "Something";
  gs->EnterExitScenesControl("CitySens", "Int_Garage", nullptr);
  simulate(0.2f);
  EXPECT_EQ(loaded_count("Int_Garage"), 1);
  EXPECT_EQ(gs->lastScneName, "");
  EXPECT_TRUE(gs->InteriorScene);
}

// The same door is tried twice with only the story position changed, so the list of closed
// positions is what makes the difference: 5 is in it and 4 is not.
TEST_F(GameStateTest, ADoorClosedAtTheCurrentStoryPositionDoesNothing) {
  add_empty_scene("Int_Garage");
  GameState* gs = make_game_state();
  gs->CinematicsLevelsCount = 5;
  engine::SceneObject* player = world.create_object("Player");
  player->set_tag("Player");
  auto* body = player->add_component<engine::BoxCollider>();
  engine::SceneObject* door_obj = world.create_object("Door");
  auto* door = door_obj->add_component<game::EnterExit_Scnes>();
  door->LoadScens = "Int_Garage";
  door->UnloadScens = "CitySens";
  door->UnworkInLevelCinematics = {0, 5};
  frame();

  // The event is built by hand and passed straight to the door, so the test does not depend on
  // physics noticing an overlap.
  engine::TriggerEvent walk_in;
  walk_in.other = body;
  door->on_trigger_enter(walk_in);
  simulate(0.2f);
  EXPECT_EQ(loaded_count("Int_Garage"), 0);

  gs->CinematicsLevelsCount = 4;  // open at this position
  door->on_trigger_enter(walk_in);
  simulate(0.2f);
  EXPECT_EQ(loaded_count("Int_Garage"), 1);
  EXPECT_EQ(gs->lastScneName, "Int_Garage");
}

// ---- Failure and restart --------------------------------------------------------------------

struct CaptionCase {
  const char* name;
  bool dead, arrested, game_over;
  // Points at one of the constants at the top of the file, so the table and the other failure
  // tests share one expected text.
  const std::string* caption;
};

class FailureCaption : public GameStateTest, public ::testing::WithParamInterface<CaptionCase> {};

// Death and arrest can be reported in the same call, and then the arrest caption wins. The caption
// is checked without another frame, so it must be set within the call.
TEST_P(FailureCaption, TheLaterCauseInOrderNamesTheCaption) {
  const CaptionCase& c = GetParam();
  GameState* gs = make_game_state();
  frame();
  gs->PlayerDeadAndDasgir(c.dead, c.arrested, c.game_over);
  EXPECT_TRUE(gs->DeadDasgir);
  EXPECT_EQ(gs->caption(), *c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, FailureCaption,
    ::testing::Values(CaptionCase{"death", true, false, false, &kCaptionDead},
                      CaptionCase{"arrest", false, true, false, &kCaptionArrested},
                      CaptionCase{"failed_mission", false, false, true, &kCaptionFailed},
                      CaptionCase{"dead_and_arrested_in_one_frame", true, true, false,
                                  &kCaptionArrested}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameStateTest, ThirtySecondsWithoutReachingTheCheckpointFailsTheMission) {
  GameState* gs = make_game_state();
  frame();
  gs->TimeToNextPos = 30;
  // The two steps add up to 30.2 s, so the limit is crossed inside the second one.
  simulate(29.8f);
  EXPECT_FALSE(gs->DeadDasgir);
  simulate(0.4f);
  EXPECT_TRUE(gs->DeadDasgir);
  EXPECT_EQ(gs->caption(), kCaptionFailed);
}

TEST_F(GameStateTest, ALostImportantObjectFailsTheMissionUnlessADoorChangeIsUnderWay) {
  GameState* gs = make_game_state();
  engine::SceneObject* car = world.create_object("LevelCar");
  engine::SceneObject* friend_obj = world.create_object("Friend");
  // Filled before the first frame. The car is destroyed later and its raw pointer is not used
  // again; the game state has to notice the loss by itself.
  gs->ImportantObjectsList = {car, friend_obj};
  frame();
  gs->WiteDisActorLose = true;
  world.destroy(car);
  // Half a second is 30 frames in which the loss is there to be seen but must not count. Once the
  // hold is lifted, a single frame is enough to fail the mission, so the loss is not forgotten
  // meanwhile.
  simulate(0.5f);
  EXPECT_FALSE(gs->DeadDasgir);
  gs->WiteDisActorLose = false;
  frame();
  EXPECT_TRUE(gs->DeadDasgir);
}

TEST_F(GameStateTest, AFailureReloadsThePlaySceneEightSecondsLater) {
  int builds = 0;
  // Counts the builds and makes a new game state each time, as the reload is expected to replace
  // the old one.
  world.scenes().add_builder("LightAndPlayerSens", [&builds](engine::World& w, engine::Scene&) {
    ++builds;
    engine::SceneObject* o = w.create_object("GameState");
    o->set_tag("GameState");
    o->add_component<GameState>()->DevMod = true;
  });
  ASSERT_TRUE(world.load_scene_now("LightAndPlayerSens"));
  ASSERT_EQ(builds, 1);
  auto* gs = world.find_with_tag("GameState")->get_component<GameState>();
  frame();
  gs->PlayerDeadAndDasgir(false, false, true);
  // 7.8 s is just before the reload and the next half second takes it to 8.3 s, just after.
  simulate(7.8f);
  EXPECT_EQ(builds, 1);
  simulate(0.5f);
  EXPECT_EQ(builds, 2);
  // Looked up again because the old pointer belonged to the scene that was replaced. The new game
  // state must start without the failure, or it would set off another reload.
  auto* fresh = world.find_with_tag("GameState")->get_component<GameState>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->DeadDasgir);
  simulate(1);
  EXPECT_EQ(builds, 2) << "one failure reloads once";
}

TEST_F(GameStateTest, AFullCinematicsEndAdvancesTheStoryAndSpawnsTheNextLevelTwoSecondsLater) {
  engine::SceneObject* level_tpl = world.create_template("Level1");
  level_tpl->set_tag("LevelMng");
  GameState* gs = make_game_state();
  // Indexed by story position. The story starts at 0, so the template sits at 1, where the
  // finished cinematic takes it.
  gs->CinematicsLevelsInfos = {nullptr, level_tpl};
  gs->ScenesLevel = {"", ""};
  frame();
  gs->FineCine();
  EXPECT_EQ(gs->CinematicsLevelsCount, 1);
  // The position moves at once but the level waits: nothing after 1.9 s, and the level is there by
  // 2.1 s.
  simulate(1.9f);
  EXPECT_FALSE(gs->ThisLevelInfos);
  simulate(0.2f);
  ASSERT_TRUE(gs->ThisLevelInfos);
  EXPECT_EQ(gs->ThisLevelInfos->position(), gs->object().position());
}

// RunSmallCine is what sets this apart from a full ending. FineCine must clear it, or the next
// full cinematic would be taken for a short one, and the wait for the next level must not begin.
TEST_F(GameStateTest, AShortCinematicsEndLeavesTheStoryPositionAlone) {
  GameState* gs = make_game_state();
  gs->CinematicsLevelsInfos = {nullptr, nullptr};
  gs->ScenesLevel = {"", ""};
  engine::SceneObject* timeline_obj = world.create_object("Timeline");
  auto* timeline = timeline_obj->add_component<engine::Timeline>();
  timeline->length = 60;
  frame();
  gs->RunSmallCine = true;
  gs->GetRunPlayableDirector = timeline;
  gs->FineCine();
  EXPECT_EQ(gs->CinematicsLevelsCount, 0);
  EXPECT_FALSE(gs->RunSmallCine);
  EXPECT_FALSE(gs->StartTimerChangeStory);
}

TEST_F(GameStateTest, ContinuingResumesFromTheContinueRecordNotTheLastSlotAsked) {
  world.scenes().add_builder("LightAndPlayerSens", [](engine::World& w, engine::Scene&) {
    engine::SceneObject* o = w.create_object("GameState");
    o->set_tag("GameState");
    // DevMod is left alone here, unlike in the other builders, because developer mode would skip
    // the stored record this test is about.
    o->add_component<GameState>();
  });
  // The stale request names slot 3 with level 6 while the record says 2, so the position tells
  // which one was used. The request must also be back at 0 afterwards, or a later start could pick
  // it up.
  settings->set_int("LoadIndex", 3);
  settings->set_int("SaveProfLevel3", 6);
  settings->set_int("SaveContineu", 2);
  game::continue_game(world);
  simulate(0.1f);
  engine::SceneObject* gs = world.find_with_tag("GameState");
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->get_component<GameState>()->CinematicsLevelsCount, 2);
  EXPECT_EQ(settings->get_int("LoadIndex"), 0);
}

TEST_F(GameStateTest, AVideoEndsTheCinematicWhenItsFrameReadsOneLessThanTheCount) {
  engine::GeneratedClipSettings clip;
  clip.width = 64;
  clip.height = 36;
  // Thirty frames at 30 a second last one second. Frames count from 0, so the last one reads 29
  // and never 30; waiting for the full count would never end the cinematic.
  clip.frames = 30;
  clip.fps = 30;
  ASSERT_TRUE(engine::write_generated_clip(temp_file("intro.mp4"), clip));
  GameState* gs = make_game_state();
  gs->CinematicsLevelsInfos = {nullptr, nullptr};
  gs->ScenesLevel = {"", ""};
  frame();
  engine::SceneObject* screen = world.create_object("IntroVideo");
  auto* video = screen->add_component<engine::VideoPlayer>();
  video->path = temp_file("intro.mp4");
  video->show_on_renderer = false;
  gs->RunCinVideo = video;
  // The full count, from which the game state has to allow for the one less.
  gs->AllFrameVideo = 30;
  // At 0.8 s the video is around frame 24 and must still be running; the next step goes to 1.2 s,
  // past its end.
  simulate(0.8f);
  EXPECT_EQ(gs->CinematicsLevelsCount, 0) << "frame " << video->frame();
  EXPECT_FALSE(gs->EndVideo);
  simulate(0.4f);
  EXPECT_TRUE(gs->EndVideo);
  EXPECT_EQ(gs->CinematicsLevelsCount, 1);
  // Removing the video's object takes one more frame, after which the reference reads as empty.
  frame();
  EXPECT_FALSE(gs->RunCinVideo) << "the video's object is destroyed";
}

TEST_F(GameStateTest, ATimelineThatStopsPlayingEndsTheFullCinematic) {
  GameState* gs = make_game_state();
  gs->CinematicsLevelsInfos = {nullptr, nullptr};
  gs->ScenesLevel = {"", ""};
  frame();
  engine::SceneObject* director = world.create_object("Cinematic");
  auto* timeline = director->add_component<engine::Timeline>();
  // One second long, so the first check at 0.5 s falls inside it and the second at 1.5 s after it.
  timeline->length = 1;
  gs->GetRunPlayableDirector = timeline;
  simulate(0.5f);
  EXPECT_EQ(gs->CinematicsLevelsCount, 0);
  simulate(1);
  EXPECT_EQ(gs->CinematicsLevelsCount, 1);
  EXPECT_FALSE(gs->GetRunPlayableDirector);
  // The end came about half a second ago, so the two-second wait for the next level is still
  // running.
  EXPECT_TRUE(gs->StartTimerChangeStory);
}

// Four cars matter most: a loop that removes entries while it walks the list can skip some of
// them, which none or one car would not show.
TEST_F(GameStateTest, RemovingTheLevelsCarsLeavesNoneOfThem) {
  for (int count : {0, 1, 4}) {
    GameState* gs = make_game_state();
    // These references turn false once their object is destroyed, so they can be tested safely
    // after the removal where raw pointers could not.
    std::vector<engine::Ref<engine::SceneObject>> cars;
    for (int i = 0; i < count; ++i) cars.push_back(world.create_object("LevelCar"));
    gs->CarsInLevel = {cars.begin(), cars.end()};
    frame();
    gs->RemoveCarsInLevel();
    frame();
    EXPECT_TRUE(gs->CarsInLevel.empty()) << count << " cars";
    for (const auto& car : cars) EXPECT_FALSE(car) << count << " cars";
    // Clears the stage for the next count, so two objects tagged GameState never stand side by
    // side.
    world.destroy(&gs->object());
    frame();
  }
}

struct ArrivalCase {
  const char* name;
  float speed;     // m/s of the arriving car
  float distance;  // metres from EndItemLocation
  bool shows;
};

class ArrivalByCar : public GameStateTest, public ::testing::WithParamInterface<ArrivalCase> {};

// Both conditions have to hold in the same frame. When they do, the cinematic's object is switched
// on, the car becomes kinematic and the request is cleared; otherwise all three stay as they were.
TEST_P(ArrivalByCar, OnlyASlowNearCarShowsTheCinematicAndIsFrozen) {
  const ArrivalCase& c = GetParam();
  GameState* gs = make_game_state();
  engine::SceneObject* player_obj = world.create_object("Player");
  player_obj->set_tag("Player");
  auto* player = player_obj->add_component<game::Player>();
  engine::SceneObject* car = world.create_object("PlayerCar");
  car->set_position({c.distance, 0, 0});
  auto* body = car->add_component<engine::RigidBody>();
  // Without this the car would start to fall, and the fall would add to the speed being judged.
  body->set_use_gravity(false);
  engine::SceneObject* cine = world.create_object("ShortCinematic");
  cine->set_active(false);
  frame();
  // Everything about the arrival is set after the first frame, so the decision is made in the
  // single frame that follows, before the car has moved more than a few centimetres.
  player->drivering = true;
  gs->PlayerCarDriver = car;
  gs->EndItemCinActive = cine;
  gs->EndItemLocation = {0, 0, 0};
  gs->FineItemByCar = true;
  body->set_velocity({c.speed, 0, 0});
  frame();
  EXPECT_EQ(cine->active_self(), c.shows);
  EXPECT_EQ(body->is_kinematic(), c.shows) << "the car is held still for the cinematic";
  EXPECT_EQ(gs->FineItemByCar, !c.shows);
}

// Each failing case breaks one condition and keeps the other: 2.5 m/s at 10 m is near but too
// fast, and 1 m/s at 20.5 m is slow but too far.
INSTANTIATE_TEST_SUITE_P(
    Arrival, ArrivalByCar,
    ::testing::Values(ArrivalCase{"slow_and_near_shows", 1, 10, true},
                      ArrivalCase{"two_metres_a_second_is_too_fast", 2.5f, 10, false},
                      ArrivalCase{"twenty_metres_away_is_too_far", 1, 20.5f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The match is exact: a change of case, a trailing space or a name that merely follows the pattern
// is not a city part. A name wrongly accepted would keep its scene loaded when the story moves on.
TEST(CitySceneParts, AreExactlyTheThreeCityNames) {
  for (const char* name : {"CitySens", "City_Part_1", "City_Part_2"})
    EXPECT_TRUE(game::is_city_scene_part(name)) << name;
  for (const char* name : {"citysens", "City_Part_3", "Int_Garage", "", "CitySens "})
    EXPECT_FALSE(game::is_city_scene_part(name)) << name;
}

}  // namespace
}  // namespace game_test
