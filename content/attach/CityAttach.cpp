#include "content/attach/Attach.h"

namespace content {

void attach_city_scene(engine::World&, const CityPartObjects&) {
  // IntersectionControler and TrafficLights on the junctions and their heads; LightPosInfos
  // on every lamp position; ObjectTaggedDamage on the props; EnterExit_Scnes on the doors;
  // ActiveDeactiveScenes on the seams; WaterSetFloater on the canal volume; the sign
  // behaviours and the lightmap switchers on their objects.
}

void attach_city_part(engine::World&, const std::string&, engine::SceneObject*) {
  // LightMapChanging_Cs of each city part goes on the part's root.
}

void attach_interior(engine::World&, const std::string&, engine::SceneObject*) {
  // The interior's exit door (EnterExit_Scnes) and its level objects go here.
}

}  // namespace content
