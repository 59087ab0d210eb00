// The pause menu on a small world: the slow stop, the map centred on the
// player, its drag edges and zoom, the save slots, and the ways out.
#include "game/frontend/GameMenu.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/MonyCount.h"
#include "game/gamestate/SaveSlots.h"
#include "game/gamestate/SettingsKeys.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using engine::SceneObject;
using engine::Vec3;
using game::GameMenu;
namespace keys = game::keys;

// Compared with == against the message line, so the spaces at both ends and the order of the code
// points are part of the expected value.
const std::string kSavedFa = " \uFEAA\uFEB7 \u0647\uFEAE\uFBFF\uFEA7\u0630 ";
const std::string kRefusedFa =
    " \u062F\u0631\u0627\uFEAA\uFEE7 \u062F\uFEEE\uFE9F\u0648 \u06CC\u0632\uFE8E\uFEB3 "
    "\u0647\uFEAE\uFBFF\uFEA7\u0630 \u0646\uFE8E\uFB91\uFEE3\u0627 \uFEEA\uFEE0\uFEA3\uFEAE\uFEE3 "
    "\uFEE6\uFBFE\u0627 \uFEE6\uFBFF\uFE91 \u0631\u062F ";

// Holds a player, a game state with its money count and a fully wired menu. The members are plain
// pointers to things the world owns, so they are good only while those objects exist.
class GameMenuTest : public GameFixture {
 protected:
  // The references of the menu are filled in before the closing frame(), so its first frame
  // already finds the panel, camera, slider and labels it works on.
  GameMenuTest() {
    input = engine::install_input(world, {});
    player = world.create_object("Player");
    player->set_tag("Player");
    player->set_position({130, 0, 260});
    player->set_euler({0, 90, 0});  // facing east
    SceneObject* gs_obj = world.create_object("GameState");
    gs_obj->set_tag("GameState");
    gs = gs_obj->add_component<game::GameState>();
    // Developer mode keeps the stored settings out of the story position, so the 3 set on the next
    // line is still there when a test saves.
    gs->DevMod = true;
    gs->CinematicsLevelsCount = 3;
    money = gs_obj->add_component<game::MonyCount>();

    SceneObject* o = world.create_object("GameMenu");
    menu = o->add_component<GameMenu>();
    menu->PauseMenuObj = o->add_child("PauseMenuObj");
    menu->MiniMapCam = o->add_child("MiniMapCam");
    // Away from the player's 130 and 260 on both ground axes, so a map that was never centred
    // cannot pass for one that was. The height of 400 is what centring must leave alone.
    menu->MiniMapCam->set_position({240, 400, 240});
    map_camera = menu->MiniMapCam->add_component<engine::Camera>();
    map_camera->orthographic = true;
    menu->PlayerPointer = o->add_child("PlayerPointer");
    zoom = o->add_child("ZoomSlider")->add_component<engine::UiSlider>();
    // The low end matters to several tests: it is the view size a fresh pause shows and the value
    // the slider returns to on leaving the menu.
    zoom->min_value = 90;
    zoom->max_value = 420;
    menu->ZoomSlider = zoom;
    // The four edges make a square from -40 to 520 on x and z. The MapEdges cases are chosen just
    // outside these numbers, so changing them means changing those cases too.
    menu->maxLeftDrag = -40;
    menu->maxRightDrag = 520;
    menu->maxDownDrag = -40;
    menu->maxTopDrag = 520;
    menu->TxtMsgSave = o->add_child("TxtMsgSave")->add_component<engine::UiText>();
    // Slots count from 1 while the list counts from 0, so slot 1 is entry 0. The text given here
    // is what an unfilled slot is expected to go on showing.
    for (int i = 1; i <= 3; ++i) {
      auto* label = o->add_child("Slot" + std::to_string(i))->add_component<engine::UiText>();
      label->text = "SLOT " + std::to_string(i) + ": EMPTY";
      menu->TxtSaveBtns.push_back(label);
    }
    // StartsHiddenWithTheMapCameraOff runs no frame of its own, so the hidden state it looks for
    // has to come about here.
    frame();
  }
  // Real seconds from PauseGame until the game stands still (at most `limit`).
  float seconds_to_stop(float limit = 5) {
    // Counts ticks instead of asking the world for the time, because game time itself slows down
    // during the stop. Each tick stands for 1/60 s, so 60 ticks give 1.0. If the game never stops,
    // the loop ends at about the limit and returns that.
    int frames = 0;
    while (world.time().time_scale > 0 && frames * kFrame < limit) {
      frame();
      ++frames;
    }
    return frames * kFrame;
  }
  // The measured time is dropped here, so a stop that never comes shows up in the checks of the
  // calling test.
  void pause_fully() {
    menu->PauseGame();
    seconds_to_stop();
  }
  // The event is only queued; the tests run a frame before they look at what it did. The id tells
  // fingers apart, so the events of one finger must carry the same id.
  void pointer(engine::InputEventType type, int id, engine::Vec2 at) {
    engine::InputEvent e;
    e.type = type;
    e.pointer = id;
    e.position = at;
    input->queue(e);
  }
  // Takes the slot number as the player counts it, 1 to 3. There is no range check, and 0 would
  // index before the first label.
  std::string label(int slot) const { return menu->TxtSaveBtns[slot - 1]->text; }

  engine::InputSystem* input = nullptr;
  SceneObject* player = nullptr;
  game::GameState* gs = nullptr;
  game::MonyCount* money = nullptr;
  GameMenu* menu = nullptr;
  engine::Camera* map_camera = nullptr;
  engine::UiSlider* zoom = nullptr;
};

TEST_F(GameMenuTest, StartsHiddenWithTheMapCameraOff) {
  EXPECT_FALSE(menu->PauseMenuObj->active_self());
  EXPECT_FALSE(menu->MiniMapCam->active_self());
  EXPECT_FALSE(menu->enabled());
}

// One frame is run before the measuring starts, so the total stop is one frame longer than the
// value checked. The tolerance accepts 1.05 to 1.25 s, which is 63 to 75 ticks.
TEST_F(GameMenuTest, PausingSlowsTheGameToAStopThenShowsTheMapCentredOnThePlayer) {
  menu->PauseGame();
  frame();
  EXPECT_LT(world.time().time_scale, 1);
  EXPECT_FALSE(menu->PauseMenuObj->active_self()) << "the menu waits for the game to stop";
  EXPECT_NEAR(seconds_to_stop(), 1.15f, 0.1f);
  EXPECT_EQ(world.time().time_scale, 0);
  EXPECT_TRUE(menu->paused());
  EXPECT_TRUE(menu->PauseMenuObj->active_self());
  EXPECT_TRUE(menu->MiniMapCam->active_self());
  const Vec3 cam = menu->MiniMapCam->position();
  EXPECT_FLOAT_EQ(cam.x, 130);
  EXPECT_FLOAT_EQ(cam.z, 260);
  EXPECT_FLOAT_EQ(cam.y, 400) << "the map keeps its height";
  EXPECT_NEAR(glm::distance(menu->PlayerPointer->position(), player->position()), 0, 1e-3f);
  // The player is turned 90 degrees about the vertical, which makes forward the +x axis, hence 1
  // in x.
  EXPECT_NEAR(menu->PlayerPointer->forward().x, 1, 1e-3f) << "the marker faces as the player";
  EXPECT_FLOAT_EQ(map_camera->orthographic_size, 90);
}

TEST_F(GameMenuTest, PausingAgainWhilePausedDoesNothing) {
  pause_fully();
  // Stands in for a drag. Had the second PauseGame centred the map again, x would be back at the
  // player's 130 instead of 300.
  menu->MiniMapCam->set_position({300, 400, 300});
  menu->PauseGame();  // the back button held on
  simulate(0.5f);
  EXPECT_EQ(world.time().time_scale, 0);
  EXPECT_FLOAT_EQ(menu->MiniMapCam->position().x, 300) << "the map stays where it was dragged";
}

TEST_F(GameMenuTest, BackToGameRunsAtFullSpeedWithTheMenuAndMapGone) {
  pause_fully();
  // Moved off its minimum first, so that reading 90 at the end proves BackToGame put it back.
  zoom->set_value(300);
  menu->BackToGame();
  EXPECT_EQ(world.time().time_scale, 1);
  EXPECT_FALSE(menu->PauseMenuObj->active_self());
  EXPECT_FALSE(menu->MiniMapCam->active_self());
  EXPECT_EQ(zoom->value(), 90) << "the next pause starts close in";
}

TEST_F(GameMenuTest, DraggingMovesTheMapAgainstThePointerAndTheSliderZoomsAtOnce) {
  pause_fully();
  pointer(engine::InputEventType::PointerDown, 0, {400, 300});
  menu->DragMapDown();
  frame();
  // Screen y grows downward, so 300 to 295 is up. The camera moves two metres per pixel against
  // the pointer: x goes from 130 to 110 and z from 260 to 250.
  pointer(engine::InputEventType::PointerMove, 0, {410, 295});  // 10 px right, 5 px up
  frame();
  const Vec3 cam = menu->MiniMapCam->position();
  EXPECT_NEAR(cam.x, 130 - 20, 1e-3f) << "the content follows the finger";
  EXPECT_NEAR(cam.z, 260 - 10, 1e-3f);
  pointer(engine::InputEventType::PointerUp, 0, {410, 295});
  menu->DragMapUp();
  // The first frame takes in the release and the second shows that nothing keeps pulling the map
  // afterwards.
  frame();
  EXPECT_EQ(world.time().time_scale, 0) << "still paused after the drag";
  frame();
  EXPECT_NEAR(menu->MiniMapCam->position().x, 130 - 20, 1e-3f) << "the map stays where it was left";
  // Called directly, without a frame before the checks, so the camera and the marker must both
  // change inside the call. The marker's scale is the view size over the closest one, 270 / 90 =
  // 3.
  menu->SetMapZoom(270);
  EXPECT_FLOAT_EQ(map_camera->orthographic_size, 270);
  EXPECT_NEAR(menu->PlayerPointer->local_scale().x, 3, 1e-4f)
      << "three times the view, three times the marker: the same size on the screen";
}

TEST_F(GameMenuTest, TwoFingersOnTheMapZoomIt) {
  pause_fully();
  zoom->set_value(200);
  pointer(engine::InputEventType::PointerDown, 1, {300, 300});
  menu->DragMapDown();
  frame();
  pointer(engine::InputEventType::PointerDown, 2, {500, 300});
  // Gives the menu a frame with both fingers down and 200 px apart, the gap that the later spread
  // is measured against.
  frame();
  pointer(engine::InputEventType::PointerMove, 2, {700, 300});  // spread to twice as far
  frame();
  // The gap grows from 200 to 400 px, so the view shrinks by the same ratio: 200 * 200 / 400 =
  // 100. Slider and camera are both checked because they must stay in step.
  EXPECT_NEAR(zoom->value(), 100, 0.5f) << "fingers apart show half as much";
  EXPECT_NEAR(map_camera->orthographic_size, 100, 0.5f);
}

struct EdgeCase {
  const char* name;
  Vec3 at;     // the map camera, past an edge
  float x, z;  // where one drag frame takes it
};

class MapEdges : public GameMenuTest, public ::testing::WithParamInterface<EdgeCase> {};

// No pointer event is queued, so any movement comes from the edge rule alone. It is a jump of 100
// and not a clamp to the edge: 560 is past 520 and lands on 460, while -45 is past -40 and lands
// on 55.
TEST_P(MapEdges, PastAnEdgeTheMapJumpsBackAHundredMetresTowardTheMiddle) {
  const EdgeCase& c = GetParam();
  pause_fully();
  menu->MiniMapCam->set_position(c.at);
  menu->DragMapDown();
  frame();
  EXPECT_FLOAT_EQ(menu->MiniMapCam->position().x, c.x);
  EXPECT_FLOAT_EQ(menu->MiniMapCam->position().z, c.z);
}

INSTANTIATE_TEST_SUITE_P(Edges, MapEdges,
                         ::testing::Values(EdgeCase{"past_the_right", {560, 400, 200}, 460, 200},
                                           EdgeCase{"past_the_left", {-50, 400, 200}, 50, 200},
                                           EdgeCase{"past_the_top", {200, 400, 530}, 200, 430},
                                           EdgeCase{"past_the_bottom", {200, 400, -45}, 200, 55},
                                           EdgeCase{
                                               "inside_nothing_moves", {200, 400, 200}, 200, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Save slots ---------------------------------------------------------------------------

TEST_F(GameMenuTest, SavingInTheMiddleOfAStageIsRefusedAndStoresNothing) {
  pause_fully();
  // Set after the pause and right before the save, so the refusal depends on the flag at the
  // moment the button is pressed.
  gs->CanCustomSave = false;
  menu->BtnSaveProf(2);
  EXPECT_EQ(menu->TxtMsgSave->text, kRefusedFa);
  EXPECT_FALSE(settings->has("SaveProfName2"));
  EXPECT_FALSE(settings->has("LastSave"));
}

TEST_F(GameMenuTest, SavingIntoSlotTwoStoresTheStoryAndMoneyAndLabelsTheButton) {
  money->Mony = 1250;
  money->ShowMony();
  // The balance is 1250 - 250 = 1000, and the slot must hold that sum even if the number on the
  // screen has not finished counting down.
  money->AddMony(-250);  // a payment still rolling when the game stops
  pause_fully();
  gs->CanCustomSave = true;
  menu->BtnSaveProf(2);
  EXPECT_EQ(menu->TxtMsgSave->text, kSavedFa);
  // Reads the slot back through the same function a load would use, so the check covers the stored
  // form and not just the menu's text.
  const game::SlotRead r = game::read_save_slot(settings, 2);
  ASSERT_TRUE(r.loadable()) << r.problem;
  EXPECT_EQ(r.slot.story_position, 3);
  EXPECT_EQ(r.slot.money, 1000);
  EXPECT_EQ(get(settings, keys::LastSave), 2);
  EXPECT_EQ(label(2), r.slot.label);
  EXPECT_EQ(label(1), "SLOT 1: EMPTY") << "an empty slot keeps its own text";
  set(settings, keys::language, "EN");
  // The language was switched between the two saves with the menu still open, so the message has
  // to be picked at each save.
  menu->BtnSaveProf(1);
  EXPECT_EQ(menu->TxtMsgSave->text, "Saved");
}

TEST_F(GameMenuTest, ADamagedSlotIsMarkedAndNamedWhileTheOthersShowTheirDates) {
  game::write_save_slot(settings, {1, "2026-12-24 20:00:00", 2, 400});
  game::write_save_slot(settings, {3, "2026-12-25 09:00:00", 4, 900});
  // Text where a number belongs spoils slot 3 while its date stays readable, which is why the
  // label can still show the date with the mark behind it.
  settings->set_text("SaveProfLevel3", "four");
  // Has to exist before the pause, since the slots are read and the complaint is logged on the way
  // into the menu.
  engine::LogCapture log;
  pause_fully();
  EXPECT_EQ(label(1), "2026-12-24 20:00:00");
  EXPECT_EQ(label(2), "SLOT 2: EMPTY");
  EXPECT_EQ(label(3), "2026-12-25 09:00:00 (damaged)");
  EXPECT_NE(menu->TxtMsgSave->text.find("save slot 3 is damaged"), std::string::npos)
      << menu->TxtMsgSave->text;
  EXPECT_TRUE(log.contains("\"SaveProfLevel3\" holds \"four\""));
  EXPECT_EQ(settings->get_text("SaveProfName1"), "2026-12-24 20:00:00");
  gs->CanCustomSave = true;
  menu->BtnSaveProf(3);
  EXPECT_TRUE(game::read_save_slot(settings, 3).loadable()) << "saving over it mends it";
  EXPECT_EQ(menu->TxtMsgSave->text, kSavedFa);
}

// ---- Ways out ---------------------------------------------------------------------------------

TEST_F(GameMenuTest, TheMainMenuButtonWithoutAMainMenuSaysSoAndStaysPaused) {
  pause_fully();
  engine::LogCapture log;
  menu->BtnMainMenu();
  // The failed load must leave the pause untouched, so a frame is run to give any change of speed
  // or panel a chance to show.
  frame();
  EXPECT_TRUE(log.contains("there is no scene \"MainMenu\""));
  EXPECT_EQ(world.time().time_scale, 0);
  EXPECT_TRUE(menu->PauseMenuObj->active_self());
}

TEST_F(GameMenuTest, TheMainMenuButtonLoadsTheMainMenuAtFullSpeed) {
  bool built = false;
  world.scenes().add_builder("MainMenu", [&](engine::World&, engine::Scene&) { built = true; });
  pause_fully();
  menu->BtnMainMenu();
  frame();
  EXPECT_TRUE(built);
  EXPECT_TRUE(world.is_scene_loaded("MainMenu"));
  // Half a second would be enough for a leftover slow stop to pull the speed below 1 again.
  simulate(0.5f);
  EXPECT_EQ(world.time().time_scale, 1);
}

TEST_F(GameMenuTest, RestartReloadsThePlaySceneAtFullSpeed) {
  bool built = false;
  world.scenes().add_builder(game::kPlayScene,
                             [&](engine::World&, engine::Scene&) { built = true; });
  pause_fully();
  menu->BtnRestart();
  // A slow stop started here would take over a second and carry into the new scene. The speed is
  // therefore checked half a second later, when such a stop would be well under way.
  menu->PauseGame();  // the back button pressed as the restart loads
  frame();
  EXPECT_TRUE(built);
  simulate(0.5f);
  EXPECT_EQ(world.time().time_scale, 1);
}

}  // namespace
}  // namespace game_test
