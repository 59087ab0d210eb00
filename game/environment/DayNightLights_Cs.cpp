/*
 * Collects the city scene's tagged lamp objects and switches them on or off when a request flag is
 * set or Night or Day is called directly. Requests are kept until the lamp list has entries, and
 * the sun component is then told through its own flags. While the game state reports an interior
 * scene, the lamps are left as they are.
 */
#include "game/environment/DayNightLights_Cs.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "game/environment/SunRotate_Cs.h"
#include "game/gamestate/GameState.h"

namespace game {

namespace {
constexpr const char* kCityScene = "CitySens";
}

void DayNightLights_Cs::on_first_frame() {
  if (!SunRotateObj) SunRotateObj = world().find_by_name("DirectionalLight");
  if (!GameStateSc) {
    engine::SceneObject* gs = world().find_with_tag("GameState");
    GameStateSc = gs ? gs->get_component<GameState>() : nullptr;
  }
}

SunRotate_Cs* DayNightLights_Cs::sun() const {
  return SunRotateObj ? SunRotateObj->get_component<SunRotate_Cs>() : nullptr;
}

bool DayNightLights_Cs::city_loaded() const {
  return world().is_scene_loaded(kCityScene);
}

// Every lamp of the city scene, switched off ones too: a list forgotten after
// a scene load must find the lamps the day put out.
void DayNightLights_Cs::collect() {
  // The scan runs only while the list is empty; LightsReset empties it so that the next Night or
  // Day scans again.
  if (!Lights.empty() || !city_loaded()) return;
  for (engine::SceneObject* o : world().objects())
    if (o->tag() == TagName && o->scene() && o->scene()->name == kCityScene) Lights.push_back(o);
}

void DayNightLights_Cs::on_frame() {
  // With lamps already collected the component switches itself off, yet this call carries on, so
  // requests set for this frame are still handled below.
  if (city_loaded() && !Lights.empty()) set_enabled(false);
  // Night runs before Day, so when both requests are set the lamps end up off.
  if (SetNewOnLights) Night();
  // A request stays until there are lamps to switch (the city may not be in yet).
  if (SetNewOFFLights) {
    Day();
    if (!Lights.empty()) SetNewOFFLights = false;
  }
}

void DayNightLights_Cs::Night() {
  countDayLight = 0;
  collect();
  const bool interior = GameStateSc && GameStateSc->InteriorScene;
  if (!interior) {
    for (size_t i = 0; i < Lights.size(); ++i) {
      engine::SceneObject* lamp = Lights[i].get();
      if (!lamp) continue;
      lamp->set_active(true);
      // A SetLayer of -1 keeps each light's own mask. Otherwise the mask is written only until the
      // first pass that has lamps outside an interior, which clears frist.
      if (frist && SetLayer != -1)
        for (engine::Light* l : lamp->get_components_in_children<engine::Light>())
          l->culling_mask = engine::LayerMask(static_cast<uint32_t>(SetLayer));
      ++countDayLight;
    }
    // An empty list leaves the sun's flag and frist untouched, so a later call can still do the
    // whole job.
    if (!Lights.empty()) {
      if (SunRotate_Cs* s = sun()) s->EndOnLights = true;
      frist = false;
    }
  }
  if (!Lights.empty()) SetNewOnLights = false;
}

void DayNightLights_Cs::Day() {
  countNightLight = 0;
  collect();
  if (GameStateSc && GameStateSc->InteriorScene) return;
  for (const ObjRef& lamp : Lights) {
    // The references may have gone null since the scan, so they are skipped and not counted.
    if (!lamp) continue;
    lamp->set_active(false);
    ++countNightLight;
  }
  if (Lights.empty()) return;
  if (SunRotate_Cs* s = sun()) s->EndOffLights = true;
  set_enabled(false);
}

void DayNightLights_Cs::LightsReset() {
  Lights.clear();
  countDayLight = 0;
}

void DayNightLights_Cs::list_fields(engine::FieldList& f) {
  f.add("SetLayer", SetLayer);
  f.add("Lights", Lights);
  f.add("TagName", TagName);
  f.add("countDayLight", countDayLight);
  f.add("countNightLight", countNightLight);
  f.add("SunRotateObj", SunRotateObj);
  f.add("GameStateSc", GameStateSc);
  f.add("SetNewOnLights", SetNewOnLights);
  f.add("SetNewOFFLights", SetNewOFFLights);
  f.add("frist", frist);
}

void DayNightLights_Cs::list_methods(engine::MethodList& m) {
  m.add("LightsReset", [this] { LightsReset(); });
}

}  // namespace game
