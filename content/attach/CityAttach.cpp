#include "content/attach/Attach.h"
#include "content/attach/PlayerAttach.h"

namespace content {

void attach_city_scene(engine::World& world, const CityPartObjects& city) {
  attach_city_doors_and_seams(world, city);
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
