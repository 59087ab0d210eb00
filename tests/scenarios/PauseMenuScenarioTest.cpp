// The pause menu in the real play scene, through the touch controls: the game
// stops, the map shows the player and follows drags and zooms; saving into a
// slot, playing on and loading the slot back; a damaged slot.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/frontend/GameMenu.h"
#include "game/gamestate/MonyCount.h"
#include "game/gamestate/SaveSlots.h"
#include "game/gamestate/SettingsKeys.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
namespace keys = game::keys;

const std::string kSavedFa = " \uFEAA\uFEB7 \u0647\uFEAE\uFBFF\uFEA7\u0630 ";
const std::string kRefusedFa =
    " \u062F\u0631\u0627\uFEAA\uFEE7 \u062F\uFEEE\uFE9F\u0648 \u06CC\u0632\uFE8E\uFEB3 "
    "\u0647\uFEAE\uFBFF\uFEA7\u0630 \u0646\uFE8E\uFB91\uFEE3\u0627 \uFEEA\uFEE0\uFEA3\uFEAE\uFEE3 "
    "\uFEE6\uFBFE\u0627 \uFEE6\uFBFF\uFE91 \u0631\u062F ";

class PauseMenu : public PlayRun {
 protected:
  void find_menu() {
    SceneObject* o = world.find_by_name("GameMenu");
    menu = o ? o->get_component<game::GameMenu>() : nullptr;
    ASSERT_NE(menu, nullptr);
    money = game_state->object().get_component<game::MonyCount>();
    ASSERT_NE(money, nullptr);
  }
  void start_playing(const std::map<std::string, int>& stored = {{"SaveContineu", 1}}) {
    start(stored);
    simulate(4);
    find_menu();
  }
  // Taps the pause button and waits for the game to stand still.
  void pause() {
    script("+1 click BtnPause");
    ASSERT_TRUE(run_until(3, [&] { return menu->paused(); })) << "the menu shows";
  }
  // The screen pixel at the middle of a UI object, and one at a fraction of its width.
  engine::Vec2 on_screen(const char* name, float along = 0.5f) {
    SceneObject* o = world.find_by_name(name);
    EXPECT_NE(o, nullptr) << name;
    auto* r = o ? o->get_component<engine::RectTransform>() : nullptr;
    if (!r) return {0, 0};
    engine::UiRect rect = r->screen_rect();
    return {rect.min.x + rect.size().x * along, rect.center().y};
  }
  static std::string at(engine::Vec2 p) {
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
  }
  std::string counter() const { return money->TxtMony ? money->TxtMony->text : ""; }
  // Holds the developer key T for one frame: 80 more on the counter once it has rolled.
  void add_eighty() {
    const float before = money->Mony;
    script("+1 key_down T\n+2 key_up T");
    ASSERT_TRUE(run_until(3, [&] { return !money->courentMony && money->Mony == before + 80; }));
  }

  game::GameMenu* menu = nullptr;
  game::MonyCount* money = nullptr;
};

TEST_F(PauseMenu, ThePauseButtonStopsTimeAndTheMapShowsThePlayerAndFollowsDragAndZoom) {
  start_playing();
  EXPECT_EQ(counter(), "000000000");
  pause();
  EXPECT_EQ(world.time().time_scale, 0);
  SceneObject* map_cam = world.find_by_name("MiniMapCam");
  ASSERT_NE(map_cam, nullptr);
  const engine::Vec3 p = player_obj->position();
  EXPECT_NEAR(map_cam->position().x, p.x, 0.01f);
  EXPECT_NEAR(map_cam->position().z, p.z, 0.01f);
  SceneObject* marker = world.find_by_name("PlayerPointer");
  ASSERT_NE(marker, nullptr);
  EXPECT_NEAR(marker->position().x, p.x, 0.01f);
  EXPECT_NEAR(marker->position().z, p.z, 0.01f);
  // The marker is in the map camera's view, in the middle of the map.
  auto* cam = map_cam->get_component<engine::Camera>();
  ASSERT_NE(cam, nullptr);
  const engine::Vec3 px = cam->world_to_screen_point(marker->position());
  EXPECT_NEAR(px.x, cam->render_target->width() / 2.0f, 2);
  EXPECT_NEAR(px.y, cam->render_target->height() / 2.0f, 2);

  // Time stands still: the player and the clock do not move.
  const double game_time = world.time().time;
  simulate(2);
  EXPECT_EQ(world.time().time, game_time);
  EXPECT_EQ(player_obj->position(), p);

  // A drag of 50 pixels to the right and 20 down moves the map with the finger.
  const engine::Vec2 mid = on_screen("MapArea");
  const engine::Vec2 to = mid + engine::Vec2(50, 20);
  script("+1 pointer_down 1 " + at(mid) + "\n+3 pointer_move 1 " + at(mid + engine::Vec2(25, 10)) +
         "\n+5 pointer_move 1 " + at(to) + "\n+7 pointer_up 1 " + at(to));
  simulate(0.3f);
  EXPECT_NEAR(map_cam->position().x, p.x - 100, 1) << "2 m a pixel, against the finger";
  EXPECT_NEAR(map_cam->position().z, p.z + 40, 1);
  EXPECT_EQ(world.time().time_scale, 0) << "still paused";

  // The zoom slider: a tap at its right end shows the widest map at once.
  const engine::Vec2 wide = on_screen("ZoomSlider", 0.98f);
  script("+1 pointer_down 1 " + at(wide) + "\n+2 pointer_up 1 " + at(wide));
  simulate(0.1f);
  EXPECT_GT(cam->orthographic_size, 400);
  // Two fingers spread on the map zoom back in.
  const float wide_size = cam->orthographic_size;
  script("+1 pointer_down 1 " + at(mid - engine::Vec2(60, 0)) + "\n+2 pointer_down 2 " +
         at(mid + engine::Vec2(60, 0)) + "\n+4 pointer_move 2 " + at(mid + engine::Vec2(180, 0)) +
         "\n+6 pointer_up 2 " + at(mid + engine::Vec2(180, 0)) + "\n+6 pointer_up 1 " +
         at(mid - engine::Vec2(60, 0)));
  simulate(0.2f);
  EXPECT_NEAR(cam->orthographic_size, wide_size / 2, 5) << "the fingers twice as far apart";
  // The mouse wheel over the map: two clicks away zoom in, one toward the player out again;
  // over the buttons it does nothing.
  const float before_wheel = cam->orthographic_size;
  script("+1 wheel " + at(mid) + " 2");
  simulate(0.1f);
  EXPECT_NEAR(cam->orthographic_size, before_wheel * 0.85f * 0.85f, 0.5f);
  script("+1 wheel " + at(mid) + " -1\n+3 wheel " + at(on_screen("BtnRestart")) + " 3");
  simulate(0.1f);
  EXPECT_NEAR(cam->orthographic_size, before_wheel * 0.85f, 0.5f);

  // The centre button brings the player back to the middle; resume runs the game again.
  script("+1 click BtnPlayerLoc");
  simulate(0.1f);
  EXPECT_NEAR(map_cam->position().x, p.x, 0.01f);
  script("+1 click BtnBackToGame");
  simulate(0.1f);
  EXPECT_EQ(world.time().time_scale, 1);
  EXPECT_FALSE(world.find_by_name("PauseMenuObj"));
  EXPECT_FALSE(world.find_by_name("MiniMapCam")) << "the map camera draws only in the menu";
  // The phone's back button (Escape) pauses too.
  script("+1 key_down Escape\n+3 key_up Escape");
  EXPECT_TRUE(run_until(3, [&] { return menu->paused(); }));
  EXPECT_EQ(watch->total_violations(), 0);
}

TEST_F(PauseMenu, TheMainMenuButtonShowsTheLoadingBarRisingUntilTheMainMenuIsThere) {
  start_playing();
  pause();
  SceneObject* screen = world.find_by_name("GameMenu")->find_child("LoadingScreen");
  ASSERT_NE(screen, nullptr);
  auto* bar = screen->find_child("LoadingBar")->get_component<engine::UiSlider>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(screen->active_self());
  script("+1 click BtnMainMenu");
  std::vector<float> seen;
  ASSERT_TRUE(run_until(2, [&] {
    if (world.is_scene_loaded("MainMenu")) return true;
    if (screen->active_in_hierarchy()) seen.push_back(bar->value());
    return false;
  }));
  ASSERT_GE(seen.size(), 2u) << "the bar shows while the menu loads";
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_NEAR(seen.back(), 1, 1e-4f);
  EXPECT_FALSE(world.is_scene_loaded("LightAndPlayerSens"));
  simulate(0.5f);
  EXPECT_EQ(world.time().time_scale, 1) << "the main menu runs at normal speed";
}

TEST_F(PauseMenu, SlotTwoSavedFromTheMenuLoadsBackTheStoryAndMoneyAfterPlayingOn) {
  start_playing();
  add_eighty();
  pause();
  script("+1 click BtnSaveProf_2");
  simulate(0.1f);
  EXPECT_EQ(menu->save_message(), kRefusedFa) << "position 1 is no save point";
  EXPECT_FALSE(settings()->has("SaveProfName2"));

  script("+1 click BtnBackToGame");
  simulate(0.1f);
  game_state->CanCustomSave = true;  // as a save-point level sets it
  pause();
  script("+1 click BtnSaveProf_2");
  simulate(0.1f);
  EXPECT_EQ(menu->save_message(), kSavedFa);
  const std::string label = settings()->get_text("SaveProfName2");
  EXPECT_FALSE(label.empty());
  SceneObject* button = world.find_by_name("BtnSaveProf_2");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->find_child("Caption")->get_component<engine::UiText>()->text, label);

  // Play on: more money, the level ends and the next one is a save point.
  script("+1 click BtnBackToGame");
  simulate(0.1f);
  add_eighty();
  add_eighty();
  EXPECT_EQ(counter(), "000000240");
  game_state->FineCine();  // the level's last checkpoint
  EXPECT_TRUE(game::record_save_point(settings(), game_state->CinematicsLevelsCount));
  simulate(1);

  // What the main menu's slot 2 does: the play scene again, from the slot.
  EXPECT_EQ(game::load_save_slot(world, 2), "");
  simulate(0.5f);
  find_actors();
  find_menu();
  EXPECT_EQ(game_state->CinematicsLevelsCount, 1);
  EXPECT_EQ(game_state->IndexLastSave, 2);
  EXPECT_EQ(money->Mony, 80);
  EXPECT_EQ(counter(), "000000080");
  EXPECT_EQ(get(settings(), keys::SaveContineu), 2) << "the record the story reached stays";
  EXPECT_EQ(watch->total_violations(), 0);
}

TEST_F(PauseMenu, ADamagedSlotIsNamedAndRefusedWhileTheOtherSlotsStayAsSaved) {
  start_playing();
  game_state->CanCustomSave = true;
  add_eighty();
  pause();
  script("+1 click BtnSaveProf_1\n+3 click BtnSaveProf_2\n+5 click BtnSaveProf_3");
  simulate(0.2f);
  ASSERT_TRUE(settings()->has("SaveProfName3"));
  const std::string slot1 = settings()->get_text("SaveProfName1");
  const std::string slot3 = settings()->get_text("SaveProfName3");
  settings()->set_text("SaveProfMony2", "12x");  // the value is damaged on the device

  script("+1 click BtnBackToGame");
  simulate(0.1f);
  engine::LogCapture log;
  pause();
  EXPECT_NE(menu->save_message().find("save slot 2 is damaged: \"SaveProfMony2\" holds \"12x\""),
            std::string::npos)
      << menu->save_message();
  EXPECT_TRUE(log.contains("\"SaveProfMony2\" holds \"12x\""));
  auto caption = [&](int n) {
    SceneObject* b = world.find_by_name("BtnSaveProf_" + std::to_string(n));
    return b ? b->find_child("Caption")->get_component<engine::UiText>()->text : "";
  };
  EXPECT_EQ(caption(1), slot1);
  EXPECT_NE(caption(2).find("(damaged)"), std::string::npos);
  EXPECT_EQ(caption(3), slot3);

  // The main menu asks for slot 2: refused with the reason, nothing loaded or stored.
  const std::string refused = game::load_save_slot(world, 2);
  EXPECT_NE(refused.find("\"SaveProfMony2\" holds \"12x\""), std::string::npos) << refused;
  EXPECT_EQ(get(settings(), keys::LoadIndex), 0);
  EXPECT_EQ(settings()->get_text("SaveProfMony2"), "12x");
  for (int n : {1, 3}) {
    const game::SlotRead r = game::read_save_slot(settings(), n);
    EXPECT_TRUE(r.loadable()) << r.problem;
    EXPECT_EQ(r.slot.money, 80);
    EXPECT_EQ(r.slot.story_position, 1);
  }
  // A run told to load slot 2 anyway starts from the continue record and writes nothing.
  set(settings(), keys::LoadIndex, 2);
  set(settings(), keys::SaveMony, 40.0f);
  log.clear();
  ASSERT_TRUE(world.load_scene_now("LightAndPlayerSens"));
  find_actors();
  find_menu();
  simulate(0.5f);
  EXPECT_TRUE(log.contains("the game goes on from the continue record"));
  EXPECT_EQ(money->Mony, 40);
  EXPECT_EQ(game_state->IndexLastSave, 0);
  EXPECT_EQ(settings()->get_text("SaveProfMony2"), "12x");
  EXPECT_EQ(settings()->get_text("SaveProfName1"), slot1);
  EXPECT_EQ(game::load_save_slot(world, 3), "") << "the other slots still load";
  simulate(0.5f);
  find_actors();
  EXPECT_EQ(game_state->IndexLastSave, 3);
}

}  // namespace
}  // namespace scenario
