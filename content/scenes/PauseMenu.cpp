#include "content/scenes/PauseMenu.h"

#include <string>

#include "content/CityLayers.h"
#include "content/parts/Parts.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMapView.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::TextAlign;
using engine::Vec2;

namespace {

constexpr Vec2 kMapSize{800, 450};           // canvas units, the map's 16:9 window
const Color kPanel{0.03f, 0.04f, 0.06f, 1};  // opaque: the HUD stays out of the menu
const Color kButton{0.16f, 0.18f, 0.22f, 0.95f};
const Color kText{1, 1, 1, 0.95f};
const Color kGold{1, 0.86f, 0.4f, 1};

// A rectangle `size` across whose top left corner sits `at` from the parent's top left.
engine::RectTransform* menu_rect(SceneObject* o, Vec2 at, Vec2 size) {
  auto* r = o->add_component<engine::RectTransform>();
  r->anchor_min = r->anchor_max = r->pivot = {0, 1};
  r->anchored_position = {at.x, -at.y};
  r->size_delta = size;
  return r;
}

void menu_fill(SceneObject* o, Vec2 inset = {0, 0}) {
  auto* r = o->add_component<engine::RectTransform>();
  r->anchor_min = {0, 0};
  r->anchor_max = {1, 1};
  r->size_delta = -2.0f * inset;
}

engine::UiText* menu_text(SceneObject* o, const std::string& s, float size, TextAlign align,
                          Color color = kText) {
  auto* t = o->add_component<engine::UiText>();
  t->text = s;
  t->font_size = size;
  t->alignment = align;
  t->color = color;
  return t;
}

SceneObject* menu_label(SceneObject* parent, const char* name, const std::string& s, Vec2 at,
                        Vec2 size, float font, TextAlign align, Color color = kText) {
  SceneObject* o = parent->add_child(name);
  menu_rect(o, at, size);
  menu_text(o, s, font, align, color);
  return o;
}

// A button face with its caption in a child "Caption"; the attach step binds it.
SceneObject* menu_button(SceneObject* parent, const std::string& name, const std::string& caption,
                         Vec2 at, Vec2 size) {
  SceneObject* b = parent->add_child(name);
  menu_rect(b, at, size);
  b->add_component<engine::UiImage>()->color = kButton;
  SceneObject* c = b->add_child("Caption");
  menu_fill(c);
  menu_text(c, caption, 24, TextAlign::MiddleCenter);
  return b;
}

void build_pause_map(engine::World& w, SceneObject* panel) {
  // The map camera and the marker are world objects: the menu's panel only shows the picture.
  SceneObject* cam_obj = w.create_object("MiniMapCam");
  cam_obj->set_position({240, 400, 240});
  cam_obj->set_euler({90, 0, 0});
  // The map sees the ground, the roads, the buildings, the water and the map markers only.
  engine::Camera* cam =
      parts::camera(cam_obj, 60, 1, 800,
                    masks::of({layer::Buildings, layer::Ground, layer::MapMarker, layer::Water}));
  cam->orthographic = true;
  cam->orthographic_size = 150;
  cam->counts_for_visibility = false;
  cam->fog = false;  // from 400 m up the city would drown in the street-level haze
  cam->clear = engine::CameraClear::SolidColor;
  cam->background = {0.12f, 0.16f, 0.12f, 1};
  cam->depth = -1;
  cam->render_target =
      engine::Texture::create(static_cast<int>(kMapSize.x), static_cast<int>(kMapSize.y));
  // The player's marker: a bright arrow over the roofs, out only while the map is shown.
  SceneObject* marker = w.create_object("PlayerPointer");
  marker->set_layer(layer::MapMarker);
  SceneObject* body = marker->add_child("Body");
  body->set_layer(layer::MapMarker);
  parts::box_visual(body, {9, 1, 14}, {0, 0, -2}, {1, 0.2f, 0.15f}, "emissive");
  SceneObject* tip = marker->add_child("Tip");
  tip->set_layer(layer::MapMarker);
  tip->set_local_euler({0, 45, 0});
  parts::box_visual(tip, {11, 1, 11}, {0, 0, 0}, {1, 0.2f, 0.15f}, "emissive");
  tip->set_local_position({0, 0, 5});
  // Both stay active until the menu's first frame puts them away with the panel.

  SceneObject* frame = panel->add_child("MapFrame");
  menu_rect(frame, {40, 96}, kMapSize + Vec2(8, 8));
  frame->add_component<engine::UiImage>()->color = {0.85f, 0.8f, 0.62f, 1};
  SceneObject* area = frame->add_child("MapArea");
  menu_fill(area, {4, 4});
  auto* view = area->add_component<engine::UiMapView>();
  view->camera = cam;
  view->draggable = false;  // the menu moves the camera itself
}

void build_pause_loading_screen(SceneObject* menu) {
  SceneObject* screen = menu->add_child("LoadingScreen");
  menu_fill(screen);
  screen->add_component<engine::UiImage>()->color = {0.02f, 0.02f, 0.03f, 1};
  SceneObject* title = screen->add_child("TxtLoading");
  auto* r = title->add_component<engine::RectTransform>();
  r->anchor_min = r->anchor_max = r->pivot = {0.5f, 0.5f};
  r->anchored_position = {0, 40};
  r->size_delta = {800, 60};
  menu_text(title, "LOADING", 44, TextAlign::MiddleCenter, kGold);
  SceneObject* bar = screen->add_child("LoadingBar");
  auto* br = bar->add_component<engine::RectTransform>();
  br->anchor_min = br->anchor_max = br->pivot = {0.5f, 0.5f};
  br->anchored_position = {0, -30};
  br->size_delta = {720, 26};
  auto* slider = bar->add_component<engine::UiSlider>();
  slider->interactable = false;
  slider->track_color = {0.22f, 0.22f, 0.25f, 1};
  slider->fill_color = kGold;
  screen->set_active(false);
}

}  // namespace

SceneObject* build_pause_menu(engine::World& w, SceneObject* ui_root) {
  SceneObject* menu = ui_root->add_child("GameMenu");
  menu_fill(menu);
  menu->add_component<engine::Canvas>()->sort_order = 2;  // the pause menu, over everything

  SceneObject* panel = menu->add_child("PauseMenuObj");
  menu_fill(panel);
  panel->add_component<engine::UiImage>()->color = kPanel;  // takes the presses the menu misses
  menu_label(panel, "TxtPaused", "PAUSED", {40, 28}, {600, 56}, 44, TextAlign::MiddleLeft, kGold);
  build_pause_map(w, panel);

  menu_label(panel, "TxtZoom", "ZOOM", {40, 580}, {110, 32}, 24, TextAlign::MiddleLeft);
  SceneObject* zoom = panel->add_child("ZoomSlider");
  menu_rect(zoom, {160, 582}, {688, 28});
  auto* slider = zoom->add_component<engine::UiSlider>();
  slider->min_value = 90;  // metres: half the map's height, closest
  slider->max_value = 420;
  slider->track_color = {0.25f, 0.27f, 0.3f, 1};
  slider->fill_color = {0.85f, 0.8f, 0.62f, 1};
  slider->set_value_quietly(slider->min_value);
  menu_label(panel, "TxtMsgSave", "", {40, 634}, {1200, 40}, 22, TextAlign::MiddleLeft, kGold);

  const float x = 888, wdt = 352;
  menu_button(panel, "BtnBackToGame", "RESUME", {x, 96}, {wdt, 60});
  menu_button(panel, "BtnPlayerLoc", "CENTRE MAP", {x, 166}, {wdt, 52});
  menu_label(panel, "TxtSlots", "SAVE", {x, 232}, {wdt, 30}, 24, TextAlign::MiddleLeft, kGold);
  for (int i = 1; i <= kSaveSlots; ++i)
    menu_button(panel, "BtnSaveProf_" + std::to_string(i), "SLOT " + std::to_string(i) + ": EMPTY",
                {x, 266 + (i - 1) * 58.0f}, {wdt, 50});
  menu_button(panel, "BtnRestart", "RESTART", {x, 508}, {wdt, 52});
  menu_button(panel, "BtnMainMenu", "MAIN MENU", {x, 570}, {wdt, 52});
  panel->set_active(false);

  build_pause_loading_screen(menu);
  return menu;
}

}  // namespace content
