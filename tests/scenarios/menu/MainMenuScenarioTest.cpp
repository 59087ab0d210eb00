// The main menu as a player meets it: the language page on the first start,
// the quality presets and what they change in the city, Persian and English
// texts, the save slots and starting a game run. Every button is tapped on
// the screen.
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSlider.h"
#include "game/frontend/LanguageBtns.h"
#include "game/frontend/MenuTexts.h"
#include "game/frontend/QualityPresets.h"
#include "game/gamestate/GameState.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/population/AiControl.h"
#include "tests/scenarios/menu/MenuRun.h"

namespace scenario {
namespace {

using engine::SceneObject;

// The object of that name, shown or hidden.
SceneObject* named(engine::World& w, const char* name) {
  // Hidden objects are searched too, unlike MenuRun::ui(), which returns active ones only. Where
  // names repeat, the first in the world's order is returned.
  for (SceneObject* o : w.objects())
    if (o->name() == name) return o;
  return nullptr;
}

bool active(engine::World& w, const char* name) {
  SceneObject* o = named(w, name);
  // A missing object counts as inactive, so a false result does not prove that the object exists.
  return o && o->active_in_hierarchy();
}

// Every text of the menu that has an English form, on its pages and panels alike.
std::vector<std::pair<SceneObject*, game::LanguageBtns*>> switching_texts(engine::World& w) {
  // The pointers last only as long as the loaded menu. A language change loads it again, so the
  // list has to be collected anew after one.
  std::vector<std::pair<SceneObject*, game::LanguageBtns*>> out;
  for (SceneObject* o : w.objects())
    if (auto* l = o->get_component<game::LanguageBtns>()) out.push_back({o, l});
  return out;
}

// Arabic letters and presentation forms, Persian digits, and the space.
bool persian_script_only(const std::string& text) {
  // One character outside the ranges fails the whole text: U+FEE6 passes by the last range and the
  // Persian digit U+06F1 by the first, while a Latin digit or a full stop does not.
  for (char32_t c : engine::utf8_to_code_points(text)) {
    const bool arabic = (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
                        (c >= 0xFE70 && c <= 0xFEFF);
    if (!arabic && c != U' ') return false;
  }
  // An empty label would run through the loop without a complaint, so it is refused here.
  return !text.empty();
}

// The vertical-sync and music labels as the game's texts give them (code points).
const std::u32string kOnFa = U"\uFEE6\uFEB7\u0648\u0631";
// Plain letters such as U+0634 stand beside presentation forms such as U+FEEE. The tests compare
// code point by code point, so another form of the same letter, or another order, does not match.
const std::u32string kOffFa = U"\u0634\uFEEE\uFEE3\uFE8E\uFEA7";

TEST_F(MenuRun, first_start_shows_the_language_page_and_a_choice_leads_to_the_main_page) {
  boot();
  EXPECT_TRUE(active(*world, "MenuLang"));
  EXPECT_FALSE(active(*world, "MinMenu"));
  // ui() sees active objects only, so null here means hidden or absent.
  EXPECT_EQ(ui("BtnNewGame"), nullptr) << "the main page is not up yet";
  // The first start picks the Good preset and the resolution list's entry 1.
  EXPECT_EQ(settings()->get_int("MaxAI"), 7);
  EXPECT_EQ(settings()->get_int("FristSetRes"), 1);
  // The stored value is an index into the resolution list, not a size: entry 1 is the 1280 * 720
  // shown on the label.
  EXPECT_EQ(settings()->get_int("SeveRes"), 1);
  EXPECT_EQ(text_of("TxtShowRes"), "[ 1280 * 720 ]");

  tap("BtnLangEN");
  EXPECT_EQ(settings()->get_text("language"), "EN");
  EXPECT_TRUE(active(*world, "MinMenu"));
  EXPECT_FALSE(active(*world, "MenuLang"));
  // Nothing to continue yet: New Game is hidden and Continue starts the story.
  EXPECT_EQ(ui("BtnNewGame"), nullptr);
  EXPECT_NE(ui("BtnStartGame"), nullptr);

  // The same data folder is used again, so the language chosen above is already stored when the
  // menu comes up.
  restart();
  EXPECT_TRUE(active(*world, "MinMenu")) << "the language page shows on the very first start only";
  // restart() installs a new watch with the new world, so this count covers the run since the
  // restart.
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

struct PresetCase {
  int index;  // into kQualityPresets
};
class MenuPresets : public MenuRun, public ::testing::WithParamInterface<PresetCase> {};

// Follows one preset from the tap to the renderer, through the store and a restart, and into the
// play scene, comparing each stage with the same table row.
TEST_P(MenuPresets, a_preset_sets_the_crowd_and_view_and_survives_a_restart) {
  const game::QualityPreset& p = game::kQualityPresets[static_cast<size_t>(GetParam().index)];
  boot();
  tap("BtnLangEN");
  // Start from the custom level, so that the preset has something to undo.
  settings()->set_int("CustomQuality", 1);
  // Sync is off and custom is on before the tap, so the 1 and 0 expected below can only be there
  // if the preset wrote them.
  settings()->set_int("SetVSyncCount", 0);
  tap(p.button);
  auto* render = world->system<engine::RenderSystem>();
  EXPECT_EQ(render->quality().level, p.level);
  EXPECT_EQ(render->quality().vsync_count, 1);
  EXPECT_EQ(settings()->get_int("CustomQuality"), 0);
  EXPECT_EQ(text_of("TxtContRend"), "On");

  restart();
  EXPECT_EQ(settings()->get_int("MaxAI"), p.max_ai);
  EXPECT_EQ(settings()->get_int("RenderDis"), p.render_dis);
  EXPECT_EQ(settings()->get_int("SetVSyncCount"), 1);
  // The chosen button is the highlighted one after the restart.
  ASSERT_EQ(menu->TxtBtnsQuality.size(), 5u);
  // Compares two truth values for each button, so it fails both when the chosen one is not
  // highlighted and when another one is. The position is the preset's level, not its index in the
  // table.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(menu->TxtBtnsQuality[static_cast<size_t>(i)]->color == menu->ColorSelect,
              i == p.level)
        << "quality button " << i;

  // A game run started from the menu takes the crowd cap and the view distance.
  tap("BtnStartGame");
  ASSERT_TRUE(run_until(10, [&] { return world->is_scene_loaded("LightAndPlayerSens"); }));
  // The scene being loaded is not enough: its objects get two frames to take over the stored
  // settings before they are read.
  frames(2);
  SceneObject* ai = world->find_with_tag("AI_Control");
  ASSERT_NE(ai, nullptr);
  auto* control = ai->get_component<game::AiControl>();
  EXPECT_EQ(control->MaxCar, p.max_ai);
  EXPECT_EQ(control->MaxPepole, p.max_ai);
  auto* cam = world->find_with_tag("Cam")->get_component<game::FreeCameraPlayer>();
  ASSERT_TRUE(cam->Cm);
  EXPECT_FLOAT_EQ(cam->Cm->far_clip, static_cast<float>(p.render_dis));
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

INSTANTIATE_TEST_SUITE_P(EachPreset, MenuPresets,
                         ::testing::Values(PresetCase{0}, PresetCase{1}, PresetCase{2},
                                           PresetCase{3}),
                         [](const auto& info) {
                           // The button's name becomes the test's name, so it has to be unique
                           // among the presets and free of characters gtest does not accept.
                           return std::string(
                               game::kQualityPresets[static_cast<size_t>(info.param.index)].button);
                         });

TEST_F(MenuRun, persian_shows_on_every_menu_text_and_english_replaces_each) {
  boot();
  tap("BtnLangFA");
  ASSERT_EQ(settings()->get_text("language"), "FA");
  ASSERT_TRUE(active(*world, "MinMenu"));
  auto texts = switching_texts(*world);
  // Keeps the loop below from passing on an empty or nearly empty list.
  ASSERT_GT(texts.size(), 30u) << "pages, slots, panels, invitation and loading screen";
  std::shared_ptr<engine::Font> font = engine::Font::default_font();
  ASSERT_TRUE(font);
  for (auto& [o, l] : texts) {
    const std::string& shown = o->get_component<engine::UiText>()->text;
    EXPECT_TRUE(persian_script_only(shown)) << o->name() << " shows \"" << shown << "\"";
    EXPECT_NE(shown, l->EnTxt) << o->name();
    // The right code points can still be missing from the font, so each one is also looked up as a
    // glyph at size 24.
    for (char32_t c : engine::utf8_to_code_points(shown))
      EXPECT_TRUE(font->glyph(c, 24).in_font)
          << o->name() << ": U+" << std::hex << static_cast<int>(c) << " has no glyph";
  }
  // The toggles' labels are the game's own Persian texts, glyph for glyph.
  EXPECT_EQ(engine::utf8_to_code_points(text_of("TxtContRend")), kOnFa);
  EXPECT_EQ(engine::utf8_to_code_points(text_of("TxtMusicOn")), kOnFa);
  EXPECT_EQ(engine::utf8_to_code_points(text_of("TxtMusicOff")), kOffFa);
  tap("BtnSetRendCont");
  EXPECT_EQ(engine::utf8_to_code_points(text_of("TxtContRend")), kOffFa);
  EXPECT_EQ(settings()->get_int("SetVSyncCount"), 0);

  // Back to the language page from the main page, and English this time.
  tap("BtnLanguage");
  ASSERT_TRUE(active(*world, "MenuLang"));
  tap("BtnLangEN");
  ASSERT_EQ(settings()->get_text("language"), "EN");
  // What is hidden now shows English once it comes up: the language page, the custom panel,
  // New Game, the invitation and the loading panel.
  for (const char* hidden :
       {"MenuLang", "MenuCustomSetting", "BtnNewGame", "InvatePnl", "LoadingScreen"})
    if (SceneObject* o = named(*world, hidden)) o->set_active(true);
  // The objects just switched on get a frame to put up their English texts before these are
  // compared.
  frames(1);
  for (auto& [o, l] : switching_texts(*world))
    EXPECT_EQ(o->get_component<engine::UiText>()->text, l->EnTxt) << o->name();
  // The sync setting was turned off while the menu was Persian, so "Off" also shows that it
  // outlived the language change.
  EXPECT_EQ(text_of("TxtContRend"), "Off");
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(MenuRun, new_game_starts_the_story_from_the_beginning_in_the_play_scene) {
  boot();
  tap("BtnLangEN");
  // A player with progress: the continue record is at story position 3.
  settings()->set_int("SaveContineu", 3);
  // The record was written behind the menu's back, so the menu is started again to read it.
  restart();
  // tap() would run four frames and could miss the loading panel; tap_now() stops after the two in
  // which the finger goes down and up.
  tap_now("BtnNewGame");
  EXPECT_TRUE(active(*world, "LoadingScreen")) << "the loading panel shows while the run starts";
  EXPECT_EQ(settings()->get_int("LoadIndex"), 0);
  ASSERT_TRUE(run_until(10, [&] { return world->is_scene_loaded("LightAndPlayerSens"); }));
  EXPECT_FALSE(world->is_scene_loaded("MainMenu"));
  frames(2);
  SceneObject* gs = world->find_with_tag("GameState");
  ASSERT_NE(gs, nullptr);
  // Position 3 is still in the continue record set above, so 0 shows that New Game did not pick it
  // up.
  EXPECT_EQ(gs->get_component<game::GameState>()->CinematicsLevelsCount, 0);
  EXPECT_EQ(settings()->get_int("NewGameAgain"), 0) << "the game state took the request";
  EXPECT_NE(world->find_with_tag("Player"), nullptr);
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(MenuRun, a_saved_slot_shows_its_date_and_loads_and_an_empty_one_does_nothing) {
  boot();
  tap("BtnLangEN");
  settings()->set_text("SaveProfName2", "2026-12-24 18:30:00");
  settings()->set_int("SaveProfLevel2", 4);
  settings()->set_float("SaveProfMony2", 1500);
  // Differs on purpose from the slot's level 4, so the final check can tell a loaded slot from the
  // continue record.
  settings()->set_int("SaveContineu", 2);
  restart();
  // Slots count from 1 in the setting and button names but from 0 in this array, so SaveProfName2
  // shows in element 1.
  EXPECT_EQ(menu->txtLoadProfsBtns[1]->text, "2026-12-24 18:30:00");
  EXPECT_EQ(menu->txtLoadProfsBtns[0]->text, "empty");
  // The empty slot goes first, while the main menu is still there to be checked; loading slot 2
  // leaves it.
  tap("LoadGame_1");
  EXPECT_TRUE(world->is_scene_loaded("MainMenu")) << "an empty slot starts nothing";
  tap("LoadGame_2");
  EXPECT_EQ(settings()->get_int("LoadIndex"), 2);
  ASSERT_TRUE(run_until(10, [&] { return world->is_scene_loaded("LightAndPlayerSens"); }));
  frames(2);
  EXPECT_EQ(
      world->find_with_tag("GameState")->get_component<game::GameState>()->CinematicsLevelsCount,
      4);
}

TEST_F(MenuRun, custom_quality_panel_stores_its_sliders_and_shows_them_again) {
  boot();
  tap("BtnLangEN");
  tap("BtnCustom");
  ASSERT_TRUE(active(*world, "MenuCustomSetting"));
  EXPECT_FALSE(active(*world, "MinMenu")) << "the panel takes the main page's place";
  EXPECT_EQ(text_of("TxtContRend"), "On") << "its own sync label, before custom is in use";
  drag_slider("SlidPepolate", 1.0f);  // the biggest crowd
  drag_slider("SlidDisRend", 0.0f);   // the nearest view
  drag_slider("SlidTextuers", 1.0f);  // full-size textures
  EXPECT_EQ(text_of("TxtValueSlidPepolate"), "16") << "each slider says where it stands";
  EXPECT_EQ(text_of("TxtValueSlidDisRend"), "350 m");
  EXPECT_EQ(text_of("TxtValueSlidTextuers"), "1/1");
  tap("BtnSetCustomInos");
  EXPECT_EQ(settings()->get_int("CustomQuality"), 1);
  EXPECT_EQ(settings()->get_int("MaxAI"), 16);
  EXPECT_EQ(settings()->get_int("RenderDis"), 350);
  // The texture slider runs the other way from its setting: its top value 3 is stored as 0, which
  // means no mip levels skipped and reads "1/1".
  EXPECT_EQ(settings()->get_int("SetTextureQuality"), 0);
  EXPECT_FLOAT_EQ(settings()->get_float("MaxDisLOD"), 1.3f) << "the detail slider was left alone";
  auto* render = world->system<engine::RenderSystem>();
  EXPECT_EQ(render->quality().level, game::kCustomQualityLevel);
  EXPECT_EQ(menu->TxtBtnsQuality[4]->color, menu->ColorSelect) << "Custom is highlighted";
  tap("BtnCloseCustom");
  EXPECT_FALSE(active(*world, "MenuCustomSetting"));
  EXPECT_TRUE(active(*world, "MinMenu"));

  restart();
  // Read before the panel is opened again, so the level and the mip skip come from the stored
  // settings and not from the sliders.
  EXPECT_EQ(world->system<engine::RenderSystem>()->quality().level, game::kCustomQualityLevel);
  EXPECT_EQ(world->system<engine::RenderSystem>()->quality().texture_mip_skip, 0);
  tap("BtnCustom");
  EXPECT_FLOAT_EQ(ui("SlidPepolate")->get_component<engine::UiSlider>()->value(), 16);
  // This slider holds a step and not metres: step 0 is the 350 m stored above. The crowd slider
  // holds the number itself, 16.
  EXPECT_FLOAT_EQ(ui("SlidDisRend")->get_component<engine::UiSlider>()->value(), 0);
  EXPECT_FLOAT_EQ(ui("SlidTextuers")->get_component<engine::UiSlider>()->value(), 3);
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(MenuRun, resolution_frame_rate_music_about_and_exit_answer_their_buttons) {
  boot();
  tap("BtnLangEN");
  // Four sizes from entry 1: the third tap wraps round to the first.
  for (const char* shown : {"[ 1600 * 900 ]", "[ 1920 * 1080 ]", "[ 960 * 540 ]"}) {
    tap("BtnResolution");
    EXPECT_EQ(text_of("TxtShowRes"), shown);
  }
  // Three taps from entry 1 go to 2, 3 and back to 0, and the index is what gets stored.
  EXPECT_EQ(settings()->get_int("SeveRes"), 0);
  EXPECT_EQ(world->system<engine::RenderSystem>()->quality().width, 960);

  EXPECT_EQ(world->time().target_frame_rate, 40);
  tap("BtnMaxFps");
  EXPECT_EQ(world->time().target_frame_rate, 60);
  // The label reads 40 while the target is 60: it names the rate the next tap sets, not the one
  // running.
  EXPECT_EQ(text_of("TxtFpsSet"), "40");
  tap("BtnMaxFps");
  EXPECT_EQ(world->time().target_frame_rate, 40);

  auto* source = world->find_by_name("MenuMusic")->get_component<engine::AudioSource>();
  EXPECT_TRUE(source->is_playing()) << "the menu's music plays while music is on";
  tap("BtnMusics");
  EXPECT_EQ(settings()->get_int("MusicOff"), 1);
  EXPECT_EQ(menu->SoundsMusicBtn[1]->color, menu->ColorSelect);
  drag_slider("SVolume", 0.5f);
  auto* audio = world->system<engine::AudioSystem>();
  // drag_slider() cuts the finger's position down to whole pixels, so the volume lands near one
  // half and not exactly on it.
  EXPECT_NEAR(audio->volume(), 0.5f, 0.02f);
  restart();
  // The restart destroyed the old world together with its audio system and sources, so both
  // pointers have to be fetched again.
  audio = world->system<engine::AudioSystem>();
  EXPECT_NEAR(audio->volume(), 0.5f, 0.02f) << "the volume the player left";
  EXPECT_EQ(text_of("TxtShowRes"), "[ 960 * 540 ]");
  source = world->find_by_name("MenuMusic")->get_component<engine::AudioSource>();
  EXPECT_FALSE(source->is_playing()) << "music stays off in the next run";
  tap("BtnSoundRest");
  EXPECT_EQ(settings()->get_int("MusicOff"), 0);
  EXPECT_FLOAT_EQ(world->system<engine::AudioSystem>()->volume(), 1);
  // The sound reset loads the menu again, so the music source is looked up afresh instead of using
  // `source`.
  EXPECT_TRUE(world->find_by_name("MenuMusic")->get_component<engine::AudioSource>()->is_playing())
      << "the menu came back with its music";

  tap("BtnAbout");
  ASSERT_EQ(opened.size(), 1u);
  // rfind() with position 0 tests the start of the string only, so 0 means that the address begins
  // with the prefix.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
  tap("BtnExit");
  EXPECT_TRUE(world->quit_requested());
}

TEST_F(MenuRun, stored_values_the_menu_cannot_use_are_named_and_left_alone) {
  boot();
  tap("BtnLangEN");
  settings()->set_text("SeveRes", "big");
  settings()->set_text("SetVSyncCount", "yes");
  settings()->set_text("language", "DE");
  // The capture has to be in place before the restart, because the complaints are logged while the
  // menu comes up.
  engine::LogCapture log;
  restart();
  EXPECT_TRUE(log.contains("\"SeveRes\" holds \"big\"")) << "named, with what it holds";
  EXPECT_TRUE(log.contains("\"SetVSyncCount\" holds \"yes\""));
  EXPECT_TRUE(log.contains("\"language\" holds \"DE\""));
  // The defaults stand in: the second resolution, sync off, the Persian texts.
  EXPECT_EQ(text_of("TxtShowRes"), "[ 1280 * 720 ]");
  EXPECT_EQ(engine::utf8_to_code_points(text_of("TxtContRend")), kOffFa);
  // Read back after the defaults took effect, to show that they were not written over the stored
  // values.
  EXPECT_EQ(settings()->get_text("SeveRes"), "big") << "the store keeps what it holds";
  EXPECT_EQ(settings()->get_text("SetVSyncCount"), "yes");
  EXPECT_EQ(settings()->get_text("language"), "DE");
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(MenuRun, the_invitation_shows_once_an_hour_and_only_online) {
  boot();
  tap("BtnLangEN");
  frames(30);
  EXPECT_FALSE(active(*world, "InvatePnl")) << "offline: no invitation";
  // The menu asks through a callback that reads this member, so the change counts from the next
  // frame without a restart.
  online = true;
  frames(2);
  ASSERT_TRUE(active(*world, "InvatePnl"));
  tap("BtnSetQualityLow");  // the menu answers under the invitation
  EXPECT_EQ(settings()->get_int("MaxAI"), 4);
  ASSERT_TRUE(run_until(3, [&] { return text_of("TxtTimer") == "3"; }))
      << "the timer counts whole seconds";
  ASSERT_TRUE(run_until(3, [&] { return !active(*world, "InvatePnl"); }));
  EXPECT_GT(world->time().unscaled_time, 5.0);
  // The hour of the showing is stored, here the fixture's 10; this is what keeps the invitation
  // away after the restart below.
  EXPECT_EQ(settings()->get_int("TimeshowInv"), 10);
  frames(60);
  EXPECT_FALSE(active(*world, "InvatePnl"));
  restart();
  online = true;
  frames(30);
  EXPECT_FALSE(active(*world, "InvatePnl")) << "the same hour after a restart: not again";
  // 11 no longer matches the stored 10, so the invitation may show again.
  hour = 11;
  frames(2);
  EXPECT_TRUE(active(*world, "InvatePnl")) << "the next hour";
}

}  // namespace
}  // namespace scenario
