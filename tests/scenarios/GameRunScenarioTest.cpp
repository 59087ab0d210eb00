// A game run from the stored settings: where the story starts, the restart
// after a failed objective, and a door into an interior and back.
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

// The time-out test compares this with caption() by exact equality, so the same letters in another
// order or in other presentation forms would fail it.
const std::string kCaptionFailed =
    "\u0645\uFE8E\uFEE4\uFE97\uFE8E\uFEE7 \uFE96\uFBFE\u0631\uFEEE\uFEE3\uFE8E\uFEE3";

// There is no SetUp here: each test calls start() itself, because the stored settings it passes
// are what the test is about.
class GameRun : public PlayRun {};

TEST_F(GameRun, AContinueRecordOfTwoStartsAtStoryPositionTwo) {
  start({{"SaveContineu", 2}, {"NewGameAgain", 0}, {"LoadIndex", 0}, {"LastSave", 0}});
  ASSERT_NE(game_state, nullptr);
  simulate(0.5f);
  EXPECT_EQ(game_state->CinematicsLevelsCount, 2);
  EXPECT_TRUE(world.is_scene_loaded("CitySens"));
  EXPECT_FALSE(game_state->InteriorScene);
}

TEST_F(GameRun, ANewGameStartsAtZeroAndClearsTheRequestAtOnce) {
  start({{"SaveContineu", 4}, {"NewGameAgain", 1}});
  ASSERT_NE(game_state, nullptr);
  // A single frame rather than a simulated stretch: the request has to be cleared in the first
  // tick. The stored 4 makes the expected 0 meaningful, since it can only come from the new-game
  // request winning over the continue record.
  world.tick(options.frame_seconds);
  EXPECT_EQ(game_state->CinematicsLevelsCount, 0);
  EXPECT_EQ(settings()->get_int("NewGameAgain"), 0);
}

TEST_F(GameRun, AnObjectiveTimeOutFailsFadesAndReloadsThePlaySceneEightSecondsLater) {
  start({{"SaveContineu", 2}});
  simulate(1);
  game_state->TimeToNextPos = 3;  // what a checkpoint with a time limit sets
  // Runs just past the 3 second limit, so the checks below see the failure about 0.2 s old.
  simulate(3.2f);
  ASSERT_TRUE(game_state->DeadDasgir);
  EXPECT_EQ(game_state->caption(), kCaptionFailed);
  EXPECT_TRUE(camera->PlayrFail);
  ASSERT_TRUE(game_state->FadeScreenObj);
  EXPECT_TRUE(game_state->FadeScreenObj->active_in_hierarchy()) << "the fade panel is up";
  EXPECT_FALSE(game_state->Player_UI->active_self()) << "the on-foot controls are hidden";
  // Kept only to compare addresses after the reload; it is never dereferenced once the scene may
  // have gone.
  game::GameState* failed_run = game_state;
  // About 0.2 + 7.5 = 7.7 s after the failure, still short of 8; the further second below brings
  // it to about 8.7, past the reload.
  simulate(7.5f);
  find_actors();
  EXPECT_EQ(game_state, failed_run) << "not reloaded before 8 seconds";
  simulate(1);
  // The fixture's pointers still refer to the former run after a reload, so they are looked up
  // again before use.
  find_actors();
  ASSERT_NE(game_state, nullptr);
  EXPECT_NE(game_state, failed_run) << "a fresh game run";
  EXPECT_FALSE(game_state->DeadDasgir);
  EXPECT_EQ(game_state->CinematicsLevelsCount, 2) << "resumed from the stored position";
}

TEST_F(GameRun, ADoorTakesThePlayerIntoAnInteriorAndBack) {
  start({{"SaveContineu", 1}});
  simulate(4);
  engine::SceneObject* door = world.find_by_name("Door_Int_Garage");
  ASSERT_NE(door, nullptr);
  // Three metres out from the door, facing it.
  engine::Vec3 door_at = door->position() - engine::Vec3(0, 1, 0);
  engine::Vec3 out = door->forward();
  player_obj->set_position(door_at + out * 3.0f);
  player_obj->set_rotation(engine::look_rotation(-out));
  simulate(0.2f);
  script("+1 joystick MoveJoy 0 1");
  // Stops on the frame the interior is loaded, and gives up after 600 frames so that a door that
  // fails to work ends in the assertion below, not in an endless loop.
  for (int i = 0; i < 600 && !world.is_scene_loaded("Int_Garage"); ++i)
    world.tick(options.frame_seconds);
  script("+1 joystick MoveJoy 0 0");
  simulate(0.5f);
  ASSERT_TRUE(world.is_scene_loaded("Int_Garage"));
  EXPECT_TRUE(game_state->InteriorScene);
  EXPECT_GT(player_obj->position().x, 4000) << "the player stands in the interior";
  EXPECT_TRUE(world.is_scene_loaded("CitySens")) << "the city stays loaded";

  // Out again through the interior's exit door.
  engine::SceneObject* exit = world.find_by_name("ExitDoor");
  ASSERT_NE(exit, nullptr);
  simulate(3.2f);  // the fall grace after the door
  // Only x and z go into the rotation below, so a height difference between player and door does
  // not tilt him.
  engine::Vec3 to_exit = exit->position() - player_obj->position();
  player_obj->set_rotation(engine::look_rotation({to_exit.x, 0, to_exit.z}));
  script("+1 joystick MoveJoy 0 1");
  // The same bounded wait turned round: it ends when the interior is unloaded.
  for (int i = 0; i < 600 && world.is_scene_loaded("Int_Garage"); ++i)
    world.tick(options.frame_seconds);
  script("+1 joystick MoveJoy 0 0");
  simulate(0.5f);
  EXPECT_FALSE(world.is_scene_loaded("Int_Garage"));
  EXPECT_FALSE(game_state->InteriorScene);
  EXPECT_LT(player_obj->position().x, 1000) << "back in the city";
}

}  // namespace
}  // namespace scenario
