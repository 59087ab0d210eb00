#include <algorithm>
#include <memory>
#include <vector>

#include "content/attach/Attach.h"
#include "content/attach/CombatAttach.h"
#include "content/attach/HitAttach.h"
#include "content/attach/PlayerAttach.h"
#include "content/attach/PropsAttach.h"
#include "content/attach/SkyAttach.h"
#include "content/attach/WorldEdgeAttach.h"
#include "content/city/CityLogicData.h"
#include "content/parts/Parts.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/ClimbingTags.h"
#include "game/player/TaggerChangeCamPos.h"
#include "game/population/IntersectionControler.h"
#include "game/population/TrafficLights.h"

namespace content {
namespace {

constexpr float kBarrierTravel = 1;  // metres a quay barrier goes in before it holds

// Ladders start and end climbing; fixed-camera zones swap to their own camera.
void attach_city_markers(engine::SceneObject* o) {
  if (auto* m = o->get_component<CityMarkerData>()) {
    if (m->kind == "Ladder" || m->kind == "LadderHead" || m->kind == "LadderTop") {
      auto* tags = o->add_component<game::ClimbingTags>();
      tags->StartClimbT = m->value == "StartClimbT";
      tags->EndClimbings = m->value == "EndClimbings";
    } else if (m->kind == "CameraZone") {
      o->add_component<game::TaggerChangeCamPos>()->CameraActive = o->find_child("CameraActive");
    } else if (m->kind == "WeaponSpot") {
      attach_weapon_spot(o->world(), o);
    } else if (m->kind == "Barrier") {
      attach_pushed_by_cars(o, kBarrierTravel);
    }
  }
  for (engine::SceneObject* c : o->children()) attach_city_markers(c);
}

// The lamp looks of every light head: red, yellow, green, glowing.
std::vector<std::shared_ptr<engine::Material>> lamp_materials() {
  return {parts::shared_material({0.95f, 0.1f, 0.08f}, "emissive"),
          parts::shared_material({1.0f, 0.75f, 0.1f}, "emissive"),
          parts::shared_material({0.1f, 0.8f, 0.2f}, "emissive")};
}

void attach_light_head(engine::SceneObject* head) {
  auto* d = head ? head->get_component<TrafficLightData>() : nullptr;
  if (!d || head->get_component<game::TrafficLights>()) return;
  auto* t = head->add_component<game::TrafficLights>();
  t->Mtls = lamp_materials();
  if (d->MeshObj) t->MeshObj = d->MeshObj->get_component<engine::MeshRenderer>();
  t->Cars.assign(static_cast<size_t>(std::max(d->Cars, 0)), {});
}

// Each signalised junction runs its two groups of heads.
void attach_intersection(engine::SceneObject* o) {
  auto* d = o->get_component<IntersectionData>();
  if (!d) return;
  for (const ObjList* group : {&d->TraficLightsG1, &d->TraficLightsG2})
    for (const ObjRef& h : *group) attach_light_head(h.get());
  auto* c = o->add_component<game::IntersectionControler>();
  c->TraficLightsG1 = d->TraficLightsG1;
  c->TraficLightsG2 = d->TraficLightsG2;
  c->MaxDis = d->MaxDis;
}

}  // namespace

void attach_city_scene(engine::World& world, const CityPartObjects& city) {
  attach_city_doors_and_seams(world, city);
  if (city.root) attach_city_markers(city.root);
  for (engine::SceneObject* j : city.intersections)
    if (j) attach_intersection(j);
  attach_city_water(world, city.water);
  attach_breakable_props(world, city);
  attach_sky_city(world, city);
  // LightPosInfos
  // on every lamp position; EnterExit_Scnes on the doors;
  // ActiveDeactiveScenes on the seams; WaterSetFloater on the canal volume; the sign
  // behaviours and the lightmap switchers on their objects.
}

void attach_city_part(engine::World&, const std::string&, engine::SceneObject*) {
  // LightMapChanging_Cs of each city part goes on the part's root.
}

void attach_interior(engine::World& world, const std::string& scene, engine::SceneObject* root) {
  attach_interior_exit(world, scene, root);
  // The interior's exit door (EnterExit_Scnes) and its level objects go here.
}

}  // namespace content
