#include "content/CityLayers.h"
#include "content/attach/Attach.h"
#include "content/city/CityLogicData.h"
#include "content/city/WorldLimits.h"
#include "content/parts/Parts.h"
#include "content/scenes/Scenes.h"

namespace content {

using engine::SceneObject;

void build_main_menu(engine::World& w) {
  SceneObject* cam = w.create_object("MenuCamera");
  cam->set_tag("MainCamera");
  cam->set_position({240, 60, -120});
  cam->look_at({240, 0, 240});
  parts::camera(cam, 60, 0.3f, 1000, masks::scenery());
  SceneObject* music = w.create_object("MenuMusic");
  parts::audio_source(music, "music_menu", true, true);

  SceneObject* menu = w.create_object("MainMenuCs");
  SceneObject* lang = menu->add_child("MenuLang");
  lang->add_child("BtnLangEN");
  lang->add_child("BtnLangFA");
  SceneObject* main = menu->add_child("MinMenu");
  for (const char* n :
       {"BtnNewGame", "BtnStartGame", "BtnLoad", "BtnSettings", "BtnResolution", "TxtShowRes",
        "BtnSetQualityLow", "BtnSetQualityMedium", "BtnSetQualityGood", "BtnSetQualityVeryGood",
        "BtnCustom", "BtnSetRendCont", "TxtContRend", "BtnMusics", "BtnSoundRest", "SVolume",
        "BtnExit", "BtnAbout"})
    main->add_child(n);
  for (int i = 1; i <= 4; ++i) main->add_child("LoadGame_" + std::to_string(i));
  SceneObject* custom = menu->add_child("MenuCustomSetting");
  for (const char* n :
       {"SlidPepolate", "SlidDisRend", "SlidLOD", "SlidAntiAn", "SlidTextuers", "BtnSetCustomInos"})
    custom->add_child(n);
  custom->set_active(false);
  SceneObject* fps = menu->add_child("FramRateCamControls");
  fps->add_child("BtnMaxFps");
  fps->add_child("TxtFpsSet");
  menu->add_child("LoadingScreen")->set_active(false);
  SceneObject* invite = menu->add_child("InvatePnl");
  invite->add_child("TxtTimer");
  invite->set_active(false);
  attach_main_menu(w, menu);
}

void build_interior(engine::World& w, const std::string& name) {
  const InteriorPlan plan = interior_plan(name);
  const engine::Vec3 origin = plan.origin;
  const engine::Vec3 size = plan.size;
  SceneObject* root = w.create_object(name);
  root->set_position(origin);
  SceneObject* floor = root->add_child("Floor");
  floor->set_tag("Builldings");
  floor->set_layer(10);
  floor->set_local_position({0, -0.5f, 0});
  parts::box_collider(floor, {size.x, 1, size.z});
  parts::box_visual(floor, {size.x, 1, size.z}, {}, {0.4f, 0.4f, 0.42f});
  struct Wall {
    const char* name;
    engine::Vec3 at, extent;
  };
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
    l->set_local_position({(i - 0.5f) * size.x * 0.5f, size.y - 0.5f, 0});
    parts::point_light(l, {1, 0.95f, 0.85f}, size.x, 1.5f);
    parts::box_visual(l, {1.2f, 0.1f, 0.4f}, {}, {1, 0.97f, 0.9f}, "emissive");
  }
  SceneObject* spawn = root->add_child("Spawn_" + name);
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
