/*
 * Fills the engine's shared component registry with the game's behaviours. One call adds the types
 * listed here directly and then hands over to four group functions for population, vehicles,
 * utilities and environment. The registry is a single instance, so the entries outlive the call. A
 * type has to be added, here or in a group, before a scene file or template that names it is
 * loaded.
 */
#include "game/utilities/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/environment/EnvironmentComponents.h"
#include "game/environment/WaterInfos_Cs.h"
#include "game/environment/WaterPhys.h"
#include "game/environment/WaterSetFloater.h"
#include "game/environment/waterRandomSetInfos_Cs.h"
#include "game/frontend/ChakeObbFiles.h"
#include "game/frontend/FramRateCamControls.h"
#include "game/frontend/GameMenu.h"
#include "game/frontend/LanguageBtns.h"
#include "game/frontend/LoadingScene.h"
#include "game/frontend/MainMenuCs.h"
#include "game/frontend/MenuCustomSetting.h"
#include "game/frontend/MusicOffOn.h"
#include "game/frontend/ScreenFade.h"
#include "game/frontend/SetResolutionGame.h"
#include "game/gamestate/ActiveDeactiveScenes.h"
#include "game/gamestate/EnterExit_Scnes.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/LoadSingleScene.h"
#include "game/gamestate/MonyCount.h"
#include "game/player/CamDisLayer.h"
#include "game/player/CamShaked.h"
#include "game/player/CameraCollision.h"
#include "game/player/ClimbingTags.h"
#include "game/player/FootStep.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/HealthTextAction.h"
#include "game/player/Player.h"
#include "game/player/PlayerHelp.h"
#include "game/player/PlayerShooting.h"
#include "game/player/TaggerChangeCamPos.h"
#include "game/player/TestLook.h"
#include "game/player/VirtualJoyStick.h"
#include "game/population/PopulationComponents.h"
#include "game/utilities/OutOfWorldRecovery.h"
#include "game/utilities/TimeDestroyObj.h"
#include "game/utilities/TimerDeactiveObjCs.h"
#include "game/utilities/TriggerRelay.h"
#include "game/utilities/UtilityComponents.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/GetHitCars.h"
#include "game/weapons/Bullet_Spark.h"
#include "game/weapons/Bullets.h"
#include "game/weapons/Explosions.h"
#include "game/weapons/Pounch_Hit.h"
#include "game/weapons/WeaponPickupSpot.h"
#include "game/weapons/Weapons.h"
#include "game/weapons/WeaponsList.h"

namespace game {

void register_game_components() {
  // Bound by reference, so the adds below go into the shared registry and not into a local copy.
  auto& r = engine::ComponentRegistry::instance();
  r.add<GameState>();
  r.add<EnterExit_Scnes>();
  r.add<ActiveDeactiveScenes>();
  r.add<LoadSingleScene>();
  r.add<OutOfWorldRecovery>();
  // The water behaviours are added one by one here even though the environment has its own group
  // function below, so look in both places before adding or moving one.
  r.add<WaterSetFloater>();
  r.add<WaterPhys>();
  r.add<WaterInfos_Cs>();
  r.add<waterRandomSetInfos_Cs>();
  r.add<Player>();
  r.add<PlayerHelp>();
  r.add<PlayerShooting>();
  r.add<Weapons>();
  r.add<WeaponsList>();
  r.add<Pounch_Hit>();
  // No include carries this type's name; its declaration comes in through one of the other
  // headers, so removing an include that seems unused can break this line.
  r.add<Gun_Botom>();
  r.add<WeaponPickupSpot>();
  r.add<Bullet_Spark>();
  r.add<Bullets>();
  r.add<GetHitCars>();
  r.add<TimeDestroyObj>();
  r.add<TimerDeactiveObjCs>();
  r.add<Explosions>();
  r.add<TriggerRelay>();
  r.add<VirtualJoyStick>();
  r.add<FootStep>();
  r.add<ClimbingTags>();
  r.add<FreeCameraPlayer>();
  r.add<CameraCollision>();
  r.add<CamShaked>();
  r.add<CamDisLayer>();
  r.add<TaggerChangeCamPos>();
  r.add<TestLook>();
  r.add<HealthTextAction>();
  r.add<ScreenFade>();
  r.add<MainMenuCs>();
  r.add<MenuCustomSetting>();
  r.add<LanguageBtns>();
  r.add<MusicOffOn>();
  r.add<FramRateCamControls>();
  r.add<SetResolutionGame>();
  r.add<MonyCount>();
  r.add<GameMenu>();
  r.add<LoadingScene>();
  r.add<ChakeObbFiles>();
  // The group functions cover behaviours that are not named above, such as TrafficLights in the
  // population group. A new behaviour that belongs to a group can be added there, which spares
  // this file another include.
  register_population_components();
  register_vehicle_components();
  register_utility_components();
  register_environment_components();
}

}  // namespace game
