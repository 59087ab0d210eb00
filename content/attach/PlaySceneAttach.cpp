#include "content/attach/Attach.h"
#include "content/attach/PauseMenuAttach.h"
#include "content/attach/PlayerAttach.h"
#include "content/attach/PopulationAttach.h"
#include "content/attach/SkyAttach.h"
#include "content/attach/VehicleAttach.h"
#include "content/attach/WeatherAttach.h"
#include "content/attach/WorldEdgeAttach.h"
#include "game/utilities/ArrayActiveDistanse_Cs.h"

namespace content {

void attach_play_scene(engine::World& world, const PlaySceneParts& parts) {
  attach_game_state_player_and_camera(world, parts);
  attach_cars_controller(world, parts);
  attach_population_play_scene(world, parts);
  attach_world_edge(world, parts);
  // The restore list of knocked-over props waits on the main camera until a prop needs it.
  if (parts.main_camera) game::restore_list_on(*parts.main_camera);
  attach_weather(world, parts);
  attach_money_and_pause_menu(world, parts);
  attach_sky_play_scene(world, parts);
  // GameState, MonyCount and AdManager go on the game-state object; AiControl on the
  // population object (its first-population lists are on CityLogic's PopulationLists);
  // CarController and MotorController on the two controller objects; Player, PlayerHelp,
  // PlayerShooting and WeaponsList on the player; FreeCameraPlayer and CamShaked on the rig;
  // SunRotate_Cs on the sun; waterRandomSetInfos_Cs and its WaterInfos_Cs on the water
  // control; DayNightLights_Cs and CubeSkyControl_Cs on theirs; the road and walk point
  // behaviours (Path, AIHPath) read the RoadPointData and WalkPointData beside them.
}

}  // namespace content
