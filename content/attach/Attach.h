#pragma once
// Where the game's behaviours join the content. Each builder calls its attach
// point once the objects it made exist; the engineers who write a behaviour add
// it here, next to the objects it belongs on.
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace content {

struct CityLogicParts;
struct CityLayout;

// The objects of the play scene that behaviours are attached to.
struct PlaySceneParts {
  engine::SceneObject* game_state = nullptr;
  engine::SceneObject* ai_control = nullptr;
  engine::SceneObject* cars_controller = nullptr;
  engine::SceneObject* motors_controller = nullptr;
  engine::SceneObject* player = nullptr;
  engine::SceneObject* camera_rig = nullptr;
  engine::SceneObject* main_camera = nullptr;
  engine::SceneObject* sun = nullptr;
  engine::SceneObject* water_control = nullptr;
  engine::SceneObject* day_night_lights = nullptr;
  engine::SceneObject* sky_control = nullptr;
  engine::SceneObject* ui_root = nullptr;
  const CityLogicParts* city_logic = nullptr;
};

struct CityPartObjects {
  engine::SceneObject* root = nullptr;
  std::vector<engine::SceneObject*> intersections;
  std::vector<engine::SceneObject*> lamps;
  std::vector<engine::SceneObject*> props;
  std::vector<engine::SceneObject*> doors;
  std::vector<engine::SceneObject*> seams;
  engine::SceneObject* water = nullptr;  // the canal's volume
  const CityLayout* layout = nullptr;    // the plan the city was built from
};

void attach_play_scene(engine::World& world, const PlaySceneParts& parts);
void attach_city_scene(engine::World& world, const CityPartObjects& city);
void attach_city_part(engine::World& world, const std::string& part, engine::SceneObject* root);
void attach_main_menu(engine::World& world, engine::SceneObject* menu_root);
void attach_interior(engine::World& world, const std::string& scene, engine::SceneObject* root);
// `role`: "Traffic", "Big", "Police", "Ambulance", "Parked", "Motorbike".
void attach_car_template(engine::World& world, engine::SceneObject* root, const std::string& role);
// `kind`: "Player", "Pedestrian", "Worker", "Officer", "Nurse", "Actor".
void attach_person_template(engine::World& world, engine::SceneObject* root,
                            const std::string& kind);
void attach_item_template(engine::World& world, engine::SceneObject* root);

}  // namespace content
