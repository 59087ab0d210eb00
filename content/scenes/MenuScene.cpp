/*
 * Builds two scenes in code: the main menu, a canvas of pages and panels, and a walled interior
 * room with a door back to the city. The menu starts by turning the stored language into g_mirror,
 * which place() reads for each position it sets, so that choice has to come before any layout.
 * Small helpers then add a rectangle plus a text, button or slider to a child object, and the page
 * builders combine them. Buttons hold a target object and a method name instead of a function
 * pointer. Both builders finish with an attach call, once their object tree is complete.
 */
#include "content/CityLayers.h"
#include "content/attach/Attach.h"
#include "content/city/CityLogicData.h"
#include "content/city/WorldLimits.h"
#include "content/parts/Parts.h"
#include "content/scenes/MenuTexts.h"
#include "content/scenes/Scenes.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/frontend/LanguageBtns.h"
#include "game/frontend/MenuSettingsKeys.h"

namespace content {

using engine::SceneObject;

// Kept apart from the other scene builders' helpers (they share a unity build).
namespace menu_ui {

namespace txt = menu_text;
using engine::Vec2;

constexpr engine::Color kInk{0.93f, 0.94f, 0.96f, 1};      // texts on the dark panels
constexpr engine::Color kDimInk{0.7f, 0.74f, 0.8f, 1};     // headings
constexpr engine::Color kFace{0.2f, 0.24f, 0.32f, 0.96f};  // a button's face
constexpr engine::Color kPage{0.04f, 0.05f, 0.08f, 0.9f};  // behind a page
constexpr engine::Color kHighlight{1, 0.78f, 0.25f, 1};    // the chosen quality, music state

// -1 while the menu is built for Persian: the layout reads from right to left, so every
// place is mirrored about the screen's centre line. A language change builds it again.
float g_mirror = 1;

// A rectangle `size` canvas units across whose top centre sits `top` units right of the
// parent's centre line (left, mirrored) and `top.y` units down from its top edge.
engine::RectTransform* place(SceneObject* o, Vec2 top, Vec2 size) {
  // Both anchors lie on the same point, so size_delta is the full size and not a margin around the
  // parent.
  auto* r = o->add_component<engine::RectTransform>();
  r->anchor_min = r->anchor_max = {0.5f, 1};
  r->pivot = {0.5f, 1};
  // With g_mirror at -1 a column at -420 lands at +420. Only the centre moves; the size stays.
  // Down is negative here, so callers can give `top.y` as a positive distance.
  r->anchored_position = {top.x * g_mirror, -top.y};
  r->size_delta = size;
  return r;
}

// Makes the object exactly as large as its parent: the anchors span it and the zero size_delta
// adds no margin. It adds the RectTransform itself, so an object gets either this or place(), not
// both.
void stretch(SceneObject* o) {
  auto* r = o->add_component<engine::RectTransform>();
  r->anchor_min = {0, 0};
  r->anchor_max = {1, 1};
  r->size_delta = {0, 0};
}

// A text in the scene's Persian; English when the player chose it.
engine::UiText* label(SceneObject* o, const txt::Text& t, float size,
                      engine::TextAlign align = engine::TextAlign::MiddleCenter,
                      engine::Color color = kInk) {
  // The Persian goes in as the visible text and the English waits in LanguageBtns, so both
  // wordings travel with the object.
  auto* text = o->add_component<engine::UiText>();
  text->text = t.fa;
  text->font_size = size;
  text->color = color;
  text->alignment = align;
  o->add_component<game::LanguageBtns>()->EnTxt = t.en;
  return text;
}

// A text the same in both languages (numbers, a language's own name).
engine::UiText* plain(SceneObject* o, const std::string& t, float size,
                      engine::Color color = kInk) {
  // No LanguageBtns is added here, so the text has no English counterpart to swap in.
  auto* text = o->add_component<engine::UiText>();
  text->text = t;
  text->font_size = size;
  text->color = color;
  text->alignment = engine::TextAlign::MiddleCenter;
  return text;
}

// Returns the object so a caller can reach its UiText and enlarge the font, as the page titles do
// with 28 and 30 in place of 22.
SceneObject* heading(SceneObject* parent, const char* name, const txt::Text& t, Vec2 top,
                     float width) {
  SceneObject* o = parent->add_child(name);
  place(o, top, {width, 34});
  label(o, t, 22, engine::TextAlign::MiddleCenter, kDimInk);
  return o;
}

// A button that calls `method` on the menu (with `arg` when given).
SceneObject* button(SceneObject* parent, const char* name, SceneObject* menu, const char* method,
                    Vec2 top, Vec2 size, engine::MethodArg arg = {}) {
  SceneObject* o = parent->add_child(name);
  place(o, top, size);
  o->add_component<engine::UiImage>()->color = kFace;
  auto* b = o->add_component<engine::UiButton>();
  // The method is given as text, so the compiler does not notice when a handler is renamed; the
  // string has to be changed with it. The target need not be the menu: the frame rate and custom
  // panel buttons name other objects.
  b->on_click = {menu, method, arg};
  return o;
}

// The button's caption, filling it.
SceneObject* caption(SceneObject* button, const char* name) {
  // The child has a rectangle but no text yet. The caller passes it on to label() or plain(),
  // depending on whether the wording changes with the language.
  SceneObject* c = button->add_child(name);
  stretch(c);
  return c;
}

// `top` is the middle of the slider's upper edge, as in place(), and `whole` limits it to whole
// steps. The starting value goes in last, after the range it belongs to.
SceneObject* slider(SceneObject* parent, const char* name, Vec2 top, float width, float min,
                    float max, float value, bool whole) {
  SceneObject* o = parent->add_child(name);
  place(o, top, {width, 36});
  auto* s = o->add_component<engine::UiSlider>();
  s->min_value = min;
  s->max_value = max;
  s->whole_numbers = whole;
  s->track_color = {0.25f, 0.27f, 0.32f, 1};
  s->fill_color = kHighlight;
  s->handle_width = 14;
  s->handle_color = kInk;
  s->set_value_quietly(value);
  return o;
}

// Valid for 0 to 9 only; nothing checks the range. The code point needs two bytes: for 4 it is
// 0x06F4, whose upper bits give 0xDB and whose low six bits give 0xB4.
std::string persian_digit(int d) {
  // U+06F0 + d in UTF-8.
  const int cp = 0x06F0 + d;
  std::string out;
  out += static_cast<char>(0xC0 | (cp >> 6));
  out += static_cast<char>(0x80 | (cp & 0x3F));
  return out;
}

void build_language_page(SceneObject* menu, SceneObject* page) {
  stretch(page);
  heading(page, "TxtChooseLanguage", txt::kChooseLanguage, {0, 250}, 600)
      ->get_component<engine::UiText>()
      ->font_size = 30;
  // The buttons are 300 wide with centres 340 apart, which leaves 40 between them. Each language
  // is written in its own script through plain(), so a player can find theirs whatever the current
  // setting.
  SceneObject* en = button(page, "BtnLangEN", menu, "BtnLangEN", {-170, 320}, {300, 90});
  plain(caption(en, "Caption"), txt::kEnglishName, 34);
  SceneObject* fa = button(page, "BtnLangFA", menu, "BtnLangFA", {170, 320}, {300, 90});
  plain(caption(fa, "Caption"), txt::kPersianName, 34);
}

// New Game, Continue, the save slots, Exit and About: the left column.
void build_play_column(SceneObject* menu, SceneObject* page) {
  // Given for the left-to-right layout; place() moves the column to the other side for Persian. At
  // 360 wide it covers -600 to -240, clear of the settings column, which begins at -140.
  constexpr float x = -420;  // column centre from the screen's centre line
  constexpr Vec2 wide{360, 62};
  // Continue first: with nothing to continue New Game is hidden and Continue starts the story.
  label(caption(button(page, "BtnStartGame", menu, "BtnStartGame", {x, 150}, wide), "Caption"),
        txt::kContinue, 28);
  label(caption(button(page, "BtnNewGame", menu, "BtnNewGame", {x, 224}, wide), "Caption"),
        txt::kNewGame, 28);
  heading(page, "TxtSavedGames", txt::kSavedGames, {x, 304}, 360);
  // Slots count from 1, and the same number goes into the object's name and the click argument, so
  // LoadGame_3 calls LoadGame with 3. Tops run 344, 406, 468, 530; the last slot ends at 584,
  // above Exit at 612.
  for (int i = 1; i <= 4; ++i) {
    SceneObject* slot = button(page, ("LoadGame_" + std::to_string(i)).c_str(), menu, "LoadGame",
                               {x, 344 + (i - 1) * 62.0f}, {360, 54}, i);
    SceneObject* name = slot->add_child("TxtSlotName");
    auto* r = name->add_component<engine::RectTransform>();
    // The slot's name takes the upper part of the button and the saved-game line the lower 0.6.
    // The two overlap by a twentieth of the height. Both span the full width, so they need no
    // mirroring.
    r->anchor_min = {0, 0.55f};
    r->anchor_max = {1, 1};
    r->size_delta = {0, 0};
    const std::string n = std::to_string(i);
    // The Persian is drawn as stored, from left to right, so the digit must come first to stand
    // after the word for someone reading from the right. English puts it at the end.
    const std::string fa = persian_digit(i) + " " + txt::kSlot.fa;
    const std::string en = std::string(txt::kSlot.en) + " " + n;
    label(name, {fa.c_str(), en.c_str()}, 16, engine::TextAlign::MiddleCenter, kDimInk);
    SceneObject* saved = slot->add_child("TxtLoadProf");
    auto* sr = saved->add_component<engine::RectTransform>();
    sr->anchor_min = {0, 0};
    sr->anchor_max = {1, 0.6f};
    sr->size_delta = {0, 0};
    label(saved, txt::kEmptySlot, 20);
  }
  // Exit and About share the column's width: two buttons of 174 with 12 between them make 360.
  label(caption(button(page, "BtnExit", menu, "BtnExit", {x - 93, 612}, {174, 58}), "Caption"),
        txt::kExit, 26);
  label(caption(button(page, "BtnAbout", menu, "BtnAbout", {x + 93, 612}, {174, 58}), "Caption"),
        txt::kAbout, 26);
}

// Quality, resolution, sync, frame rate, music, volume and language: the right column.
void build_settings_column(SceneObject* menu, SceneObject* page) {
  constexpr float x = 220;  // column centre
  heading(page, "TxtSettings", txt::kSettings, {x, 140}, 720)
      ->get_component<engine::UiText>()
      ->font_size = 28;
  heading(page, "TxtGraphics", txt::kGraphics, {x, 190}, 720);
  // Object name and method are separate columns because they can differ: BtnCustom calls
  // BtnOpenCustom, while the four presets use one name for both.
  const struct {
    const char* button;
    const char* method;
    const txt::Text* text;
  } quality[] = {{"BtnSetQualityLow", "BtnSetQualityLow", &txt::kLow},
                 {"BtnSetQualityMedium", "BtnSetQualityMedium", &txt::kMedium},
                 {"BtnSetQualityGood", "BtnSetQualityGood", &txt::kGood},
                 {"BtnSetQualityVeryGood", "BtnSetQualityVeryGood", &txt::kVeryGood},
                 {"BtnCustom", "BtnOpenCustom", &txt::kCustom}};
  // Centres run from -72 to 512 in steps of 146. With buttons 136 wide the row covers -140 to 580,
  // exactly the 720 of the headings above.
  for (int i = 0; i < 5; ++i)
    label(caption(button(page, quality[i].button, menu, quality[i].method,
                         {x - 292 + i * 146.0f, 228}, {136, 58}),
                  "Caption"),
          *quality[i].text, 22);

  // Three groups of a heading over a button.
  constexpr float group = 240;
  heading(page, "TxtResolution", txt::kResolution, {x - group, 312}, 230);
  // The caption starts empty, so the button shows no resolution until something writes one into
  // TxtShowRes. The sync button beside it works the same way with TxtContRend.
  plain(caption(button(page, "BtnResolution", menu, "BtnResolution", {x - group, 350}, {230, 58}),
                "TxtShowRes"),
        "", 24);
  heading(page, "TxtVSync", txt::kVSync, {x, 312}, 230);
  plain(caption(button(page, "BtnSetRendCont", menu, "BtnSetRendCont", {x, 350}, {230, 58}),
                "TxtContRend"),
        "", 24);
  heading(page, "TxtFrameRate", txt::kFrameRate, {x + group, 312}, 230);
  // The frame rate button sits in a holder of its own, and its click goes to that holder, not to
  // the menu. The holder carries the position, already mirrored, so the button inside stays at 0,
  // 0.
  SceneObject* fps = page->add_child("FramRateCamControls");
  place(fps, {x + group, 350}, {230, 58});
  SceneObject* fps_button = button(fps, "BtnMaxFps", fps, "BtnMaxFps", {0, 0}, {230, 58});
  plain(caption(fps_button, "TxtFpsSet"), "60", 24);

  heading(page, "TxtMusic", txt::kMusic, {x - group, 434}, 230);
  SceneObject* music = button(page, "BtnMusics", menu, "BtnMusics", {x - group, 472}, {230, 58});
  for (int i = 0; i < 2; ++i) {
    SceneObject* o = music->add_child(i == 0 ? "TxtMusicOn" : "TxtMusicOff");
    auto* r = o->add_component<engine::RectTransform>();
    // These halves are set by anchors, which place() does not touch, so the mirroring is done by
    // hand. From left to right, "on" starts at 0 and "off" at 0.5; for Persian they change places.
    const float left = g_mirror > 0 ? i * 0.5f : 0.5f - i * 0.5f;  // "on" comes first
    r->anchor_min = {left, 0};
    r->anchor_max = {left + 0.5f, 1};
    r->size_delta = {0, 0};
    label(o, i == 0 ? txt::kOn : txt::kOff, 24);
  }
  heading(page, "TxtVolume", txt::kVolume, {x, 434}, 230);
  // The slider is 36 high against the buttons' 58, so it starts 11 lower, at 483, to share their
  // middle line at 501.
  slider(page, "SVolume", {x, 483}, 230, 0, 1, 1, false);
  label(caption(button(page, "BtnSoundRest", menu, "BtnSoundRest", {x + group, 472}, {230, 58}),
                "Caption"),
        txt::kResetSound, 22);
  label(
      caption(button(page, "BtnLanguage", menu, "BtnShowLanguage", {x, 570}, {230, 58}), "Caption"),
      txt::kLanguage, 24);
}

// Positions inside the panel count from its own centre line and top edge. The panel is centred, so
// mirroring swaps its two columns without moving the panel itself.
void build_custom_panel(SceneObject* menu, SceneObject* panel) {
  place(panel, {0, 124}, {760, 530});
  panel->add_component<engine::UiImage>()->color = {0.08f, 0.09f, 0.13f, 1};
  heading(panel, "TxtCustom", txt::kCustom, {0, 18}, 700)
      ->get_component<engine::UiText>()
      ->font_size = 28;
  const struct {
    const char* name;
    const txt::Text* text;
    float min, max, value;
  } sliders[] = {{"SlidPepolate", &txt::kCrowd, 1, 16, 7},
                 {"SlidDisRend", &txt::kViewDistance, 0, 3, 2},
                 {"SlidLOD", &txt::kDetail, 0, 3, 2},
                 {"SlidAntiAn", &txt::kAntiAliasing, 0, 1, 0},
                 {"SlidTextuers", &txt::kTextures, 0, 3, 3}};
  // Fills a grid of two columns, row by row: i / 2 drops the remainder, so the rows start at 80,
  // 190 and 300. The fifth slider takes the left cell of the last row, and the sync button below
  // fills the right one.
  for (int i = 0; i < 5; ++i) {
    const float cx = i % 2 == 0 ? -180.0f : 180.0f;
    const float top = 80 + (i / 2) * 110.0f;
    heading(panel, (std::string("Txt") + sliders[i].name).c_str(), *sliders[i].text, {cx, top},
            320);
    // The slider with what it stands at beside it, on the reading side's far end.
    slider(panel, sliders[i].name, {cx - 35, top + 44}, 250, sliders[i].min, sliders[i].max,
           sliders[i].value, true);
    // The name is the slider's own name behind "TxtValue", which is what pairs the two; rename
    // them together. The text starts empty even though the slider already has a value.
    SceneObject* value = panel->add_child(std::string("TxtValue") + sliders[i].name);
    place(value, {cx + 130, top + 44}, {70, 36});
    plain(value, "", 20, kHighlight);
  }
  heading(panel, "TxtCustomVSync", txt::kVSync, {180, 300}, 320);
  // This button calls the panel, while its namesake method on the settings page belongs to the
  // menu. Both captions are called TxtContRend, so a search by that name has to start beneath the
  // right button.
  plain(
      caption(button(panel, "BtnCustomSetRendCont", panel, "BtnSetRendCont", {180, 338}, {230, 54}),
              "TxtContRend"),
      "", 24);
  // Apply goes to the panel and Back to the menu, so the two handlers live on different objects.
  label(
      caption(button(panel, "BtnSetCustomInos", panel, "BtnSetCustomInos", {-130, 450}, {230, 62}),
              "Caption"),
      txt::kApply, 26);
  label(caption(button(panel, "BtnCloseCustom", menu, "BtnCloseCustom", {130, 450}, {230, 62}),
                "Caption"),
        txt::kBack, 26);
}

}  // namespace menu_ui

void build_main_menu(engine::World& w) {
  using namespace menu_ui;
  const auto* stored = w.system<engine::Settings>();
  // Without a Settings system the test stops at the null pointer and the menu is laid out for
  // Persian, the same as when English is not chosen. This must run before the first place() call,
  // or objects would keep the previous build's side.
  g_mirror = stored && game::menu_keys::english(*stored) ? 1.0f : -1.0f;
  SceneObject* cam = w.create_object("MenuCamera");
  cam->set_tag("MainCamera");
  cam->set_position({240, 60, -120});
  // The camera looks down the city from 60 up, dropping 60 over a distance of 360, a slope of
  // roughly 9 degrees.
  cam->look_at({240, 0, 240});
  parts::camera(cam, 60, 0.3f, 1000, masks::scenery());
  SceneObject* music = w.create_object("MenuMusic");
  parts::audio_source(music, "music_menu", true, true);

  // The whole menu is one canvas; its pages are full-screen children.
  SceneObject* menu = w.create_object("MainMenuCs");
  menu->add_component<engine::Canvas>();
  stretch(menu);
  SceneObject* back = menu->add_child("Background");
  stretch(back);
  back->add_component<engine::UiImage>()->color = kPage;
  SceneObject* title = menu->add_child("Title");
  place(title, {0, 28}, {800, 70});
  label(title, txt::kTitle, 56);
  SceneObject* frame = menu->add_child("CadrImg");
  place(frame, {0, 104}, {1160, 4});
  frame->add_component<engine::UiImage>()->color = kHighlight;

  build_language_page(menu, menu->add_child("MenuLang"));
  SceneObject* main = menu->add_child("MinMenu");
  // The two column builders share this page and do not size it, unlike build_language_page, which
  // stretches its own. It has to be done once, here.
  stretch(main);
  build_play_column(menu, main);
  build_settings_column(menu, main);
  SceneObject* custom = menu->add_child("MenuCustomSetting");
  build_custom_panel(menu, custom);
  // The custom panel, the invitation and the loading screen are built in full and then switched
  // off, so they exist for later use without showing at first.
  custom->set_active(false);

  SceneObject* invite = menu->add_child("InvatePnl");
  place(invite, {0, 660}, {900, 48});
  auto* invite_face = invite->add_component<engine::UiImage>();
  invite_face->color = {0.12f, 0.3f, 0.42f, 0.95f};
  invite_face->raycast_target = false;  // the menu stays usable under it
  SceneObject* invite_text = invite->add_child("TxtInvite");
  stretch(invite_text);
  label(invite_text, txt::kInvite, 22);
  SceneObject* timer = invite->add_child("TxtTimer");
  auto* tr = timer->add_component<engine::RectTransform>();
  // Another place mirrored by hand, since it is set by anchors: the countdown gets 8 percent of
  // the strip, 72 of 900 units, at the right end or, for Persian, the left.
  tr->anchor_min = {g_mirror > 0 ? 0.92f : 0.0f, 0};
  tr->anchor_max = {g_mirror > 0 ? 1.0f : 0.08f, 1};
  tr->size_delta = {0, 0};
  plain(timer, "0", 22, kHighlight);
  invite->set_active(false);

  SceneObject* loading = menu->add_child("LoadingScreen");
  stretch(loading);
  loading->add_component<engine::UiImage>()->color = {0, 0, 0, 1};
  SceneObject* loading_text = loading->add_child("TxtLoading");
  stretch(loading_text);
  label(loading_text, txt::kLoading, 34);
  loading->set_active(false);
  // Comes last, when the pages and controls are all in the tree. It receives the world and the
  // canvas object, not pointers to single controls.
  attach_main_menu(w, menu);
}

// `name` ties the room together: it selects the plan and names the root, the spawn point and the
// scene the door unloads. For "Shop" the markers would be Spawn_Shop here and Exit_Shop as the
// door's player position. Children are placed relative to the root, so the plan's origin moves the
// whole room.
void build_interior(engine::World& w, const std::string& name) {
  const InteriorPlan plan = interior_plan(name);
  const engine::Vec3 origin = plan.origin;
  const engine::Vec3 size = plan.size;
  SceneObject* root = w.create_object(name);
  root->set_position(origin);
  SceneObject* floor = root->add_child("Floor");
  floor->set_tag("Builldings");
  floor->set_layer(10);
  // The slab is 1 thick, so lowering its centre by half puts the walking surface at local height
  // 0, where the walls begin.
  floor->set_local_position({0, -0.5f, 0});
  parts::box_collider(floor, {size.x, 1, size.z});
  parts::box_visual(floor, {size.x, 1, size.z}, {}, {0.4f, 0.4f, 0.42f});
  struct Wall {
    const char* name;
    engine::Vec3 at, extent;
  };
  // Each wall is centred on the floor's edge and raised by half its height. Being 0.4 thick, it
  // reaches 0.2 into the room: with a size.x of 20 the east wall's inner face is at 9.8.
  const Wall walls[4] = {{"Wall_N", {0, size.y * 0.5f, size.z * 0.5f}, {size.x, size.y, 0.4f}},
                         {"Wall_S", {0, size.y * 0.5f, -size.z * 0.5f}, {size.x, size.y, 0.4f}},
                         {"Wall_E", {size.x * 0.5f, size.y * 0.5f, 0}, {0.4f, size.y, size.z}},
                         {"Wall_W", {-size.x * 0.5f, size.y * 0.5f, 0}, {0.4f, size.y, size.z}}};
  for (const Wall& wl : walls) {
    SceneObject* o = root->add_child(wl.name);
    o->set_tag("Builldings");
    o->set_layer(10);
    o->set_local_position(wl.at);
    parts::box_collider(o, wl.extent);
    parts::box_visual(o, wl.extent, {}, {0.7f, 0.66f, 0.6f});
  }
  for (int i = 0; i < 2; ++i) {
    SceneObject* l = root->add_child("CeilingLight_" + std::to_string(i));
    // The factor i - 0.5 gives -0.5 and 0.5, so the lamps hang a quarter of the width either side
    // of the middle, half a unit below the wall tops.
    l->set_local_position({(i - 0.5f) * size.x * 0.5f, size.y - 0.5f, 0});
    parts::point_light(l, {1, 0.95f, 0.85f}, size.x, 1.5f);
    parts::box_visual(l, {1.2f, 0.1f, 0.4f}, {}, {1, 0.97f, 0.9f}, "emissive");
  }
  SceneObject* spawn = root->add_child("Spawn_" + name);
  // The spawn point is 3 in from the south wall's centre line. The door's box is centred at 0.8
  // and 1.2 deep, so it ends at 1.4 and leaves the spawn point outside it. Keep that gap when
  // moving either one.
  spawn->set_local_position({0, 0, -size.z * 0.5f + 3});
  SceneObject* exit = root->add_child("ExitDoor");
  exit->set_local_position({0, 1, -size.z * 0.5f + 0.8f});
  exit->set_local_euler({0, 180, 0});
  parts::box_collider(exit, {2, 2.2f, 1.2f}, {}, true);
  auto* d = exit->add_component<SceneDoorData>();
  d->LoadScens = "CitySens";
  d->UnloadScens = name;
  d->UnworkInLevelCinematics = {};
  d->PlayerPosition = "Exit_" + name;
  attach_interior(w, name, root);
}

}  // namespace content
