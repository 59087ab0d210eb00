#pragma once
// The game state, the player on foot and the follow camera joined to the play
// scene, and the doors and streaming seams joined to the city and interiors.
#include <string>

#include "content/attach/Attach.h"

namespace content {

void attach_game_state_player_and_camera(engine::World& world, const PlaySceneParts& parts);
void attach_city_doors_and_seams(engine::World& world, const CityPartObjects& city);
void attach_interior_exit(engine::World& world, const std::string& scene,
                          engine::SceneObject* root);

// The story's scene table: per story position, the scene the level needs.
const std::vector<std::string>& story_scenes();

}  // namespace content
