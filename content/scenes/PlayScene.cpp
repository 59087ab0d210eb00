#include "content/CityLayers.h"
#include "content/attach/Attach.h"
#include "content/city/CityLogic.h"
#include "content/parts/Parts.h"
#include "content/scenes/PauseMenu.h"
#include "content/scenes/Scenes.h"
#include "engine/render/Camera.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

SceneObject* tagged(engine::World& w, const std::string& name, const std::string& tag,
                    SceneObject* parent = nullptr) {
  SceneObject* o = w.create_object(name, parent);
  o->set_tag(tag);
  return o;
}

SceneObject* build_camera_rig(engine::World& w, SceneObject* player, PlaySceneParts& p) {
  SceneObject* rig = tagged(w, "CameraRig", "Cam");
  rig->set_layer(layer::CameraRig);
  rig->set_position(player->position() + Vec3(0, 2.2f, -4.5f));
  parts::box_collider(rig, {1.2f, 1.2f, 1.2f});
  parts::rigid_body(rig, 1, false, false);
  parts::audio_source(rig, "click");
  SceneObject* pivot = rig->add_child("Pivot");
  SceneObject* cam = pivot->add_child("MainCamera");
  cam->set_tag("MainCamera");
  // The play camera sees every layer: road and walk points report to it out to its far clip.
  // Its layer cull distances hold in every direction, beside the view as ahead.
  parts::camera(cam, 60, 0.3f, 500)->layer_cull_spherical = true;
  p.main_camera = cam;
  SceneObject* follow = player->add_child("CameraFollowObj");
  follow->set_local_position({0, 1.6f, 0});
  SceneObject* arrow = follow->add_child("PointerArrow");
  arrow->set_local_position({0, 1, 0});
  parts::box_visual(arrow, {0.2f, 0.05f, 0.6f}, {}, {1, 0.85f, 0.1f}, "emissive");
  arrow->set_active(false);  // shown only while there is an objective to point at
  SceneObject* rain = follow->add_child("RainPosInst");
  rain->set_local_position({0, 15, 0});
  return rig;
}

void build_environment(engine::World& w, PlaySceneParts& p) {
  p.sun = tagged(w, "DirectionalLight", "Sun");
  p.sun->set_euler({30, 40, 0});
  parts::directional_light(p.sun, {1, 0.96f, 0.88f}, 1);
  parts::apply_daylight_look(w);
  p.day_night_lights = w.create_object("DayNightLights");
  p.sky_control = w.create_object("SkyControl");
  for (const char* pool : {"LightPooling", "LightPooling_Metal"}) {
    SceneObject* o = tagged(w, pool, pool);
    for (int i = 0; i < 10; ++i) {
      SceneObject* l = o->add_child("PooledLight_" + std::to_string(i));
      parts::point_light(l, {1, 0.85f, 0.6f}, 20, 2.2f);
      l->set_active(false);  // handed out to the nearest lamps at night
    }
  }
  p.water_control = tagged(w, "WaterControl", "WaterControl");
  // Weather records in the order the weather controller reads them.
  for (const char* n : {"NimAbr", "Culd", "Suni", "NimAbr1", "CuldRain"})
    p.water_control->add_child(n);
  // Day reflection probes over the whole city, one per look; the weather shows one.
  const std::pair<const char*, Color> probes[] = {
      {"ReflactProb_PartlyCloudy", {0.55f, 0.6f, 0.68f}},
      {"ReflactProb_Cloudy", {0.5f, 0.52f, 0.55f}},
      {"ReflactProb_Sunny", {0.5f, 0.62f, 0.8f}}};
  for (const auto& [n, colour] : probes) {
    SceneObject* o = p.water_control->add_child(n);
    auto* probe = o->add_component<engine::ReflectionProbe>();
    probe->size = {3000, 800, 3000};
    probe->color = colour;
    o->set_active(false);
  }
}

// A UI rectangle `size` canvas units across whose pivot sits `at` from the anchor point
// `anchor` (fractions of the parent: {0, 1} is the top left).
engine::RectTransform* place(SceneObject* o, engine::Vec2 anchor, engine::Vec2 at,
                             engine::Vec2 size) {
  auto* r = o->add_component<engine::RectTransform>();
  r->anchor_min = r->anchor_max = r->pivot = anchor;
  r->anchored_position = at;
  r->size_delta = size;
  return r;
}

// A rectangle over the whole parent.
void stretch(SceneObject* o) {
  auto* r = o->add_component<engine::RectTransform>();
  r->anchor_min = {0, 0};
  r->anchor_max = {1, 1};
  r->size_delta = {0, 0};
}

engine::UiText* hud_text(SceneObject* hud, const char* name, engine::Vec2 anchor, engine::Vec2 at,
                         engine::Vec2 size, float font, engine::TextAlign align, Color color) {
  SceneObject* o = hud->add_child(name);
  place(o, anchor, at, size);
  auto* t = o->add_component<engine::UiText>();
  t->font_size = font;
  t->alignment = align;
  t->color = color;
  return t;
}

// The lines, captions and gauges the game state and the player write to, over the
// controls; the full-screen fade lies under the captions, the loading screen over all.
void build_hud(SceneObject* ui_root) {
  using engine::TextAlign;
  SceneObject* hud = ui_root->add_child("HUD");
  stretch(hud);
  hud->add_component<engine::Canvas>()->sort_order = 1;
  SceneObject* fade = hud->add_child("ScreenFade");
  stretch(fade);
  auto* black = fade->add_component<engine::UiImage>();
  black->color = {0, 0, 0, 0};  // the fade sets its own alpha
  black->raycast_target = false;
  const Color white{1, 1, 1, 0.95f}, gold{1, 0.88f, 0.45f, 0.95f};
  hud_text(hud, "TxtMsg", {0.5f, 1}, {0, -110}, {1000, 44}, 30, TextAlign::UpperCenter, white);
  hud_text(hud, "TxtMsgLevels", {0.5f, 1}, {0, -160}, {1000, 44}, 28, TextAlign::UpperCenter, gold);
  hud_text(hud, "TxtDG", {0.5f, 0.5f}, {0, 150}, {1100, 90}, 64, TextAlign::MiddleCenter, white);
  hud_text(hud, "TxtHealth", {0, 1}, {30, -24}, {220, 40}, 30, TextAlign::UpperLeft, white);
  SceneObject* bar = hud->add_child("Healthbar");
  place(bar, {0, 1}, {30, -70}, {220, 14});
  auto* fill = bar->add_component<engine::UiImage>();
  fill->color = {0.3f, 0.8f, 0.35f, 0.9f};  // green: a hit flashes it red
  fill->fill_method = engine::FillMethod::Horizontal;
  fill->raycast_target = false;
  hud_text(hud, "TxtMony", {1, 1}, {-30, -24}, {260, 40}, 30, TextAlign::UpperRight, white);
  hud_text(hud, "TxtClock", {1, 1}, {-30, -64}, {200, 36}, 26, TextAlign::UpperRight, white);
  hud_text(hud, "TxtCountBull", {1, 1}, {-30, -104}, {200, 36}, 26, TextAlign::UpperRight, white);
  // Filled in by the police and the weapons once they are built.
  for (const char* n : {"WantedShow", "ReportingCarSlider", "PlakWanted", "WeaponIcon"})
    hud->add_child(n);
  SceneObject* loading = hud->add_child("LoadScreen");
  stretch(loading);
  // Shown from the start: the game state hides it once the scenes it waits for are in.
  loading->add_component<engine::UiImage>()->color = {0.02f, 0.02f, 0.03f, 1};
}

// The panels the interface code fills; each is shown or hidden by activation.
void build_ui(engine::World& w, PlaySceneParts& p) {
  p.ui_root = w.create_object("UI");
  build_hud(p.ui_root);
  SceneObject* foot = p.ui_root->add_child("Canvas_ControllerPlayer");
  for (const char* n : {"MoveJoy", "BtnSpeed", "BtnJump", "BtnSit", "BtnPunch1", "BtnPunch2",
                        "BtnKick6", "BtnKick7", "ShootBtns", "Reloadbtn", "BtnNextWeapon",
                        "SetAcceptEnterCarBtn", "BtnLookBack", "CamDragArea", "BtnPause"})
    foot->add_child(n);
  SceneObject* drive = p.ui_root->add_child("Driver_UI");
  for (const char* n : {"BtnGas", "BtnBrake", "BtnLeft", "BtnRight", "BtnHandBrake", "BtnHorn",
                        "BtnExit", "TaxiWorkBtn", "BtnLookBack", "BtnPause"})
    drive->add_child(n);
  drive->set_active(false);
  SceneObject* bike = p.ui_root->add_child("Motor_UI");
  bike->set_active(false);
  build_pause_menu(w, p.ui_root);
  SceneObject* repair = p.ui_root->add_child("RepairMenu");
  repair->set_active(false);
  p.ui_root->add_child("PnlAddMony")->set_active(false);
}

}  // namespace

void build_play_scene(engine::World& w, const CityData& city) {
  PlaySceneParts p;
  // The city logic first: the population manager reads its lists on the first frame.
  CityLogicParts logic = build_city_logic(w, city.layout, city.roads, city.walks);
  p.city_logic = &logic;

  p.game_state = tagged(w, "GameState", "GameState");
  p.ai_control = tagged(w, "AI_Control", "AI_Control");
  p.cars_controller = tagged(w, "CarsController", "CarsController");
  p.motors_controller = tagged(w, "MotorsControllers", "MotorsControllers");
  w.create_object("PlayerParent");

  const Vec3 start = city.layout.player_start;
  if (SceneObject* t = w.find_template("PlayerFigure")) {
    p.player = w.instantiate(*t, start, engine::quat_from_euler({0, 0, 0}));
  } else {
    p.player = w.create_object("Player");
    p.player->set_position(start);
  }
  p.player->set_name("Player");
  p.player->set_tag("Player");
  p.camera_rig = build_camera_rig(w, p.player, p);
  build_environment(w, p);
  build_ui(w, p);
  attach_play_scene(w, p);
}

}  // namespace content
