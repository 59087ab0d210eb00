// The main menu's stored settings and quality tables: each key's default and
// range, a bad stored value reported and left in the store, the presets and
// the custom panel's steps, and the menu's small rules on a fixture world.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/SystemServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/frontend/FramRateCamControls.h"
#include "game/frontend/MainMenuCs.h"
#include "game/frontend/MenuCustomSetting.h"
#include "game/frontend/MenuSettingsKeys.h"
#include "game/frontend/QualityPresets.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

namespace mkeys = game::menu_keys;

using MenuSettingsKeys = GameFixture;

// Compares the table by position, so the order of the presets matters as well as their values:
// entry i holds level i.
TEST(QualityPresets, the_four_buttons_store_the_crowd_view_and_sync_of_their_level) {
  struct Row {
    const char* button;
    int level, max_ai, render_dis;
  };
  const Row expected[] = {{"BtnSetQualityLow", 0, 4, 400},
                          {"BtnSetQualityMedium", 1, 5, 400},
                          {"BtnSetQualityGood", 2, 7, 500},
                          {"BtnSetQualityVeryGood", 3, 10, 1000}};
  for (size_t i = 0; i < 4; ++i) {
    const game::QualityPreset& p = game::kQualityPresets[i];
    EXPECT_STREQ(p.button, expected[i].button);
    EXPECT_EQ(p.level, expected[i].level) << p.button;
    EXPECT_EQ(p.max_ai, expected[i].max_ai) << p.button;
    EXPECT_EQ(p.render_dis, expected[i].render_dis) << p.button;
    EXPECT_EQ(p.vsync, 1) << p.button;
  }
}

TEST(QualityPresets, custom_slider_steps_map_both_ways_and_unknown_values_have_no_step) {
  const int dis[] = {350, 400, 500, 1000};
  const float lod[] = {1.2f, 1.25f, 1.3f, 1.4f};
  // Texture steps run backwards: slider position 0 stores 3 and position 3 stores 0, unlike the
  // other two tables, whose values grow with the position.
  const int tex[] = {3, 2, 1, 0};
  for (int step = 0; step < 4; ++step) {
    const float at = static_cast<float>(step);
    EXPECT_EQ(game::step_value(game::kRenderDisSteps, at), dis[step]);
    EXPECT_FLOAT_EQ(game::step_value(game::kLodSteps, at), lod[step]);
    EXPECT_EQ(game::step_value(game::kTextureSteps, at), tex[step]);
    // step_of returns an optional. Comparing it with an int fails when it is empty, so this also
    // checks that a step was found.
    EXPECT_EQ(game::step_of(game::kRenderDisSteps, dis[step]), step);
    EXPECT_EQ(game::step_of(game::kLodSteps, lod[step]), step);
    EXPECT_EQ(game::step_of(game::kTextureSteps, tex[step]), step);
  }
  // 2.4 rounds to step 2, which holds 500. Below, position 9 is held to step 3, which holds 1000.
  EXPECT_EQ(game::step_value(game::kRenderDisSteps, 2.4f), 500) << "the slider position rounds";
  EXPECT_EQ(game::step_value(game::kRenderDisSteps, 9), 1000) << "kept to the last step";
  // 450 lies between the steps 400 and 500. It gives no step rather than the nearest one, which
  // the custom panel relies on to leave its slider alone.
  EXPECT_FALSE(game::step_of(game::kRenderDisSteps, 450).has_value());
}

// Nothing is stored beforehand, so each read must come from the key's own default. The -1 for
// TimeshowInv lies outside the hours of a day and so can never equal the current one.
TEST_F(MenuSettingsKeys, absent_keys_read_their_defaults) {
  EXPECT_EQ(mkeys::read(*settings, mkeys::MaxAI), 0);
  EXPECT_EQ(mkeys::read(*settings, mkeys::SeveRes), 1);
  EXPECT_EQ(mkeys::read(*settings, mkeys::TimeshowInv), -1) << "never shown, whatever the hour";
  EXPECT_EQ(mkeys::read(*settings, mkeys::QualityLevel), 2);
  EXPECT_FLOAT_EQ(mkeys::read(*settings, mkeys::MasterVolume), 1);
  EXPECT_EQ(mkeys::read(*settings, mkeys::language), "");
  EXPECT_FALSE(mkeys::english(*settings)) << "no choice yet: the Persian scene texts";
}

TEST_F(MenuSettingsKeys, a_bad_stored_value_is_named_in_the_log_and_left_in_the_store) {
  struct Case {
    const char* key;
    const char* stored_text;  // stored as text when set
    float stored_number;      // stored as a float otherwise
    const char* in_message;
  };
  // The cases cover text where a number belongs, a number below the range, a fraction for a
  // whole-number key, an hour one past 23, and a word outside the list. MaxAI comes twice with
  // different bad values and both must be reported, so the once-only reporting cannot go by the
  // key alone.
  const Case cases[] = {
      {"MaxAI", "lots", 0, "\"MaxAI\" holds \"lots\", not a whole number from 0 to 100; using 0"},
      {"MaxAI", nullptr, -3, "\"MaxAI\" holds \"-3\""},
      {"SetTextureQuality", nullptr, 1.5f, "\"SetTextureQuality\" holds \"1.5\""},
      {"TimeshowInv", nullptr, 24, "\"TimeshowInv\" holds \"24\""},
      {"MaxDisLOD", "near", 0,
       "\"MaxDisLOD\" holds \"near\", not a number from 0.25 to 4; using 1.3"},
      {"language", "DE", 0, "\"language\" holds \"DE\", not one of \"\" \"EN\" \"FA\""},
  };
  for (const Case& c : cases) {
    if (c.stored_text)
      settings->set_text(c.key, c.stored_text);
    else
      settings->set_float(c.key, c.stored_number);
    // Taken before the read, so the comparison at the end of the loop shows whether reading
    // changed the store.
    const std::string before = settings->get_text(c.key);
    // A fresh capture for each case keeps one case's message from satisfying the next.
    engine::LogCapture log;
    const std::string key = c.key;
    // The keys are typed objects, so the string in the table cannot be passed to read(); each
    // branch names its key and the default expected in place of the bad value.
    if (key == "MaxAI") {
      EXPECT_EQ(mkeys::read(*settings, mkeys::MaxAI), 0);
    } else if (key == "SetTextureQuality") {
      EXPECT_EQ(mkeys::read(*settings, mkeys::SetTextureQuality), 0);
    } else if (key == "TimeshowInv") {
      EXPECT_EQ(mkeys::read(*settings, mkeys::TimeshowInv), -1);
    } else if (key == "MaxDisLOD") {
      EXPECT_FLOAT_EQ(mkeys::read(*settings, mkeys::MaxDisLOD), 1.3f);
    } else {
      EXPECT_FALSE(mkeys::english(*settings));
    }
    EXPECT_TRUE(log.contains(c.in_message))
        << c.key << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_TRUE(log.contains("the stored value is kept")) << c.key;
    EXPECT_EQ(settings->get_text(c.key), before) << c.key << " is not overwritten";
  }
  // Reported once: every text of a scene asks for the language.
  engine::LogCapture again;
  // The last case left "DE" in the store and has already been reported, so this read must stay
  // silent.
  mkeys::english(*settings);
  EXPECT_FALSE(again.contains("\"language\""));
}

TEST_F(MenuSettingsKeys, good_values_read_back_and_writes_out_of_range_store_nothing) {
  mkeys::write(*settings, mkeys::MaxAI, 16);
  EXPECT_EQ(mkeys::read(*settings, mkeys::MaxAI), 16);
  // Stored directly, not through mkeys::write, to stand for a value already in the store.
  settings->set_int("SetVSyncCount", 2);
  EXPECT_EQ(mkeys::read(*settings, mkeys::SetVSyncCount), 2)
      << "2 is a value the key may hold (off)";
  engine::LogCapture log;
  // 500 is above the limit of 100. The refusal must leave the earlier 16 in place, and the refused
  // language must not even create its key.
  mkeys::write(*settings, mkeys::MaxAI, 500);
  mkeys::write(*settings, mkeys::language, "DE");
  EXPECT_EQ(settings->get_int("MaxAI"), 16);
  EXPECT_FALSE(settings->has("language"));
  EXPECT_TRUE(log.contains("500 for \"MaxAI\" refused"));
  EXPECT_TRUE(log.contains("\"DE\" for \"language\" refused"));
}

// ---- The menu on a fixture --------------------------------------------------------------

class MenuFixture : public GameFixture {
 protected:
  MenuFixture() {
    engine::install_render(world);  // headless: the null back end
    engine::install_ui(world);
    root = world.create_object("MainMenuCs");
    menu = root->add_component<game::MainMenuCs>();
    vsync_label = world.create_object("TxtContRend")->add_component<engine::UiText>();
    menu->TxtContRend = vsync_label;
    menu->NetworkReachable = [] { return true; };
    // Reads the fixture's hour at each call, so a test can move the clock between frames by
    // assigning to it.
    menu->LocalHour = [this] { return hour; };
  }
  engine::RenderSystem* render() { return world.system<engine::RenderSystem>(); }

  int hour = 9;
  engine::SceneObject* root = nullptr;
  game::MainMenuCs* menu = nullptr;
  engine::UiText* vsync_label = nullptr;
};

TEST_F(MenuFixture, the_resolution_button_wraps_from_the_last_entry_to_the_first) {
  menu->Resolutions = {{{800, 450}}, {{1280, 720}}, {{1920, 1080}}};
  settings->set_int("FristSetRes", 1);
  // Index 2 is the last of three entries, so one press must go to 0. The press also stores the new
  // index and applies the resolution at once, without another frame.
  settings->set_int("SeveRes", 2);
  frame();
  EXPECT_EQ(menu->countRes, 2);
  menu->BtnResolution();
  EXPECT_EQ(menu->countRes, 0);
  EXPECT_EQ(settings->get_int("SeveRes"), 0);
  EXPECT_EQ(render()->quality().width, 800);
  EXPECT_TRUE(render()->quality().full_screen);
}

TEST_F(MenuFixture, a_stored_resolution_beyond_the_list_falls_back_to_the_first_entry) {
  menu->Resolutions = {{{800, 450}}, {{1280, 720}}};
  settings->set_int("FristSetRes", 1);
  // The index is checked against the list the menu really offers, here 2 entries, so 7 gives entry
  // 0 and its width of 800.
  settings->set_int("SeveRes", 7);
  engine::LogCapture log;
  frame();
  EXPECT_EQ(menu->countRes, 0);
  EXPECT_EQ(menu->Xx, 800);
  EXPECT_TRUE(log.contains("resolution 7 is not among the 2 offered"));
}

TEST_F(MenuFixture, vertical_sync_stored_as_2_is_off) {
  settings->set_int("FristSetRes", 1);
  settings->set_int("SetVSyncCount", 2);
  // Chosen so that the label shows English words; with no language stored the menu does not count
  // as English.
  settings->set_text("language", "EN");
  frame();
  EXPECT_EQ(render()->quality().vsync_count, 0);
  EXPECT_EQ(vsync_label->text, "Off");
  // The presses take the stored value from 2 to 0 and then to 1. The button never brings back the
  // 2.
  menu->BtnSetRendCont();  // a non-zero stored value counts as on for the flip: off it goes
  EXPECT_EQ(settings->get_int("SetVSyncCount"), 0);
  menu->BtnSetRendCont();
  EXPECT_EQ(settings->get_int("SetVSyncCount"), 1);
  EXPECT_EQ(render()->quality().vsync_count, 1);
  EXPECT_EQ(vsync_label->text, "On");
}

TEST_F(MenuFixture, the_invitation_waits_while_the_stored_hour_is_the_current_one) {
  engine::SceneObject* panel = world.create_object("InvatePnl");
  menu->InvatePnl = panel;
  // The stored hour equals the fixture's starting hour of 9, so a full second of frames must not
  // show the panel. Changing the hour alone then brings it up within one frame.
  settings->set_int("TimeshowInv", 9);
  simulate(1);
  EXPECT_FALSE(panel->active_self());
  hour = 10;
  frame();
  EXPECT_TRUE(panel->active_self());
}

TEST_F(MenuFixture, custom_panel_leaves_a_slider_whose_stored_value_is_no_step) {
  // The maximum is set before the value, so that a value such as 7 lies within the slider's range
  // when it is given.
  auto slider = [&](const char* name, float max, float value) {
    auto* s = world.create_object(name)->add_component<engine::UiSlider>();
    s->max_value = max;
    s->whole_numbers = true;
    s->set_value_quietly(value);
    return s;
  };
  engine::SceneObject* panel = world.create_object("MenuCustomSetting");
  auto* custom = panel->add_component<game::MenuCustomSetting>();
  custom->MainMenuCsSc = menu;
  custom->SlidPepolate = slider("SlidPepolate", 16, 7);
  // A maximum of 3 matches the four steps, 0 to 3, of the tables. SlidPepolate has no table: it
  // shows the stored number itself, so 12 stays 12.
  custom->SlidDisRend = slider("SlidDisRend", 3, 1);
  custom->SlidLOD = slider("SlidLOD", 3, 0);
  settings->set_int("FristSetRes", 1);
  settings->set_int("CustomQuality", 1);
  settings->set_int("MaxAI", 12);
  // 450 passes as a stored value but matches no step, while the 1.4 below is the last LOD step and
  // so moves its slider from 0 to 3.
  settings->set_int("RenderDis", 450);
  settings->set_float("MaxDisLOD", 1.4f);
  frame();
  EXPECT_FLOAT_EQ(custom->SlidPepolate->value(), 12);
  EXPECT_FLOAT_EQ(custom->SlidDisRend->value(), 1) << "450 is no step: the scene's value stays";
  EXPECT_FLOAT_EQ(custom->SlidLOD->value(), 3);
  // The presets use levels 0 to 3, so 4 shows that the custom settings were applied and not one of
  // the four buttons.
  EXPECT_EQ(render()->quality().level, 4) << "the custom level applied at the menu's start";
  EXPECT_FLOAT_EQ(render()->quality().lod_bias, 1.4f);
}

TEST_F(MenuFixture, the_frame_rate_button_pressed_twice_from_60_sets_60_then_40) {
  engine::SceneObject* o = world.create_object("FramRateCamControls");
  auto* fps = o->add_component<game::FramRateCamControls>();
  auto* label = world.create_object("TxtFpsSet")->add_component<engine::UiText>();
  // The label holds the rate the next press will set, not the current one. That is why the target
  // is 40 after the first frame while the label still says 60, and why each press swaps the two.
  label->text = "60";
  fps->TxtFpsSet = label;
  frame();
  EXPECT_EQ(world.time().target_frame_rate, 40);
  fps->BtnMaxFps();
  EXPECT_EQ(world.time().target_frame_rate, 60);
  EXPECT_EQ(label->text, "40");
  fps->BtnMaxFps();
  EXPECT_EQ(world.time().target_frame_rate, 40);
  EXPECT_EQ(label->text, "60");
}

TEST_F(MenuFixture, about_opens_only_web_addresses) {
  std::vector<std::string> opened;
  engine::install_system_services(world, [&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  frame();
  menu->BtnAbout();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], menu->AboutAddress);
  engine::LogCapture log;
  // Only the address changes between the two presses. The count staying at 1 shows that the
  // refusal comes before the opener is called.
  menu->AboutAddress = "file:///etc/passwd";
  menu->BtnAbout();
  EXPECT_EQ(opened.size(), 1u) << "a file address is not opened";
  EXPECT_TRUE(log.contains("refused \"file:///etc/passwd\"")) << "the refusal names the address";
}

}  // namespace
}  // namespace game_test
