#include "game/utilities/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/environment/WaterExitRescue.h"
#include "game/frontend/ScreenFade.h"
#include "game/gamestate/ActiveDeactiveScenes.h"
#include "game/gamestate/EnterExit_Scnes.h"
#include "game/gamestate/GameState.h"
#include "game/gamestate/LoadSingleScene.h"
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
#include "game/vehicles/CarController.h"
#include "game/weapons/Explosions.h"
#include "game/weapons/Pounch_Hit.h"
#include "game/weapons/WeaponPickupSpot.h"
#include "game/weapons/Weapons.h"
#include "game/weapons/WeaponsList.h"

namespace game {

void register_game_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<GameState>();
  r.add<EnterExit_Scnes>();
  r.add<ActiveDeactiveScenes>();
  r.add<LoadSingleScene>();
  r.add<OutOfWorldRecovery>();
  r.add<WaterExitRescue>();
  r.add<Player>();
  r.add<PlayerHelp>();
  r.add<PlayerShooting>();
  r.add<Weapons>();
  r.add<WeaponsList>();
  r.add<Pounch_Hit>();
  r.add<Gun_Botom>();
  r.add<WeaponPickupSpot>();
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
  register_population_components();
  register_vehicle_components();
}

}  // namespace game
