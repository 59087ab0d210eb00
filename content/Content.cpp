/*
 * Fills a world with everything it can load: component types and layers first, then the object
 * templates, then one builder per scene name. Templates are built at once, while scenes are only
 * stored as callbacks for the world to run by name. The city plan is made a single time and shared
 * by the builders that need it, so the play scene, the city and both districts agree on one
 * layout.
 */
#include "content/Content.h"

#include "content/CityLayers.h"
#include "content/FlyCamera.h"
#include "content/attach/SkyAttach.h"
#include "content/city/CityData.h"
#include "content/city/CityLogicData.h"
#include "content/city/RoadPointData.h"
#include "content/city/WalkPointData.h"
#include "content/scenes/Scenes.h"
#include "content/templates/CarRigData.h"
#include "content/templates/CharacterRigData.h"
#include "content/templates/ItemData.h"
#include "content/templates/LevelData.h"
#include "content/templates/Templates.h"
#include "engine/core/ComponentRegistry.h"

namespace content {

void register_content_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<RoadPointData>();
  r.add<WalkPointData>();
  r.add<PopulationLists>();
  r.add<IntersectionData>();
  r.add<TrafficLightData>();
  r.add<EmergencyHelpData>();
  r.add<RoadblockData>();
  r.add<WaterData>();
  r.add<SceneDoorData>();
  r.add<SeamData>();
  r.add<RepairShopData>();
  r.add<LampPointData>();
  r.add<CityMarkerData>();
  register_sky_shaders();
  r.add<CarRigData>();
  r.add<CarBoneData>();
  r.add<CharacterRigData>();
  r.add<WeaponData>();
  r.add<EffectData>();
  r.add<LevelSetupData>();
  r.add<FlyCamera>();
}

void register_content(engine::World& world) {
  register_content(world, kCitySeed);
}

void register_content(engine::World& world, uint64_t city_seed) {
  register_content_components();
  setup_layers(world.layers());
  build_item_templates(world);
  build_person_templates(world);
  build_car_templates(world);
  build_story_templates(world);

  // Each city lambda below copies this pointer, so the plan outlives this call for as long as a
  // builder holds it. It is const because four builders read the same object.
  std::shared_ptr<const CityData> city = make_city_data(city_seed);
  auto& scenes = world.scenes();
  scenes.add_builder("MainMenu", [](engine::World& w, engine::Scene&) { build_main_menu(w); });
  scenes.add_builder("LightAndPlayerSens",
                     [city](engine::World& w, engine::Scene&) { build_play_scene(w, *city); });
  scenes.add_builder("CitySens",
                     [city](engine::World& w, engine::Scene&) { build_city_scene(w, *city); });
  scenes.add_builder("City_Part_1",
                     [city](engine::World& w, engine::Scene&) { build_city_part(w, *city, true); });
  scenes.add_builder("City_Part_2", [city](engine::World& w, engine::Scene&) {
    build_city_part(w, *city, false);
  });
  // The data check takes its interiors from kInteriors, so one added there needs a builder here
  // too.
  for (const char* interior : {"Int_Garage", "L03_Warehouse"}) {
    // The lambda keeps its own copy of the string; a reference to this loop variable would dangle
    // by the time the scene is built.
    std::string name = interior;
    scenes.add_builder(name, [name](engine::World& w, engine::Scene&) { build_interior(w, name); });
  }
}

}  // namespace content
