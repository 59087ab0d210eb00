#include "content/attach/Attach.h"
#include "content/attach/PlayerAttach.h"
#include "content/city/CityLogicData.h"
#include "engine/core/World.h"
#include "game/player/ClimbingTags.h"
#include "game/player/TaggerChangeCamPos.h"

namespace content {
namespace {

// Ladders start and end climbing; fixed-camera zones swap to their own camera.
void attach_city_markers(engine::SceneObject* o) {
  if (auto* m = o->get_component<CityMarkerData>()) {
    if (m->kind == "Ladder" || m->kind == "LadderTop") {
      auto* tags = o->add_component<game::ClimbingTags>();
      tags->StartClimbT = m->value == "StartClimbT";
      tags->EndClimbings = m->value == "EndClimbings";
    } else if (m->kind == "CameraZone") {
      o->add_component<game::TaggerChangeCamPos>()->CameraActive = o->find_child("CameraActive");
    }
  }
  for (engine::SceneObject* c : o->children()) attach_city_markers(c);
}

}  // namespace

void attach_city_scene(engine::World& world, const CityPartObjects& city) {
  attach_city_doors_and_seams(world, city);
  if (city.root) attach_city_markers(city.root);
  // IntersectionControler and TrafficLights on the junctions and their heads; LightPosInfos
  // on every lamp position; ObjectTaggedDamage on the props; EnterExit_Scnes on the doors;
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
