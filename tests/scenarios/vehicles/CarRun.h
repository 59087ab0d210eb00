#pragma once
// A play-scene run that takes a parked car the way a player does: standing
// beside it, tapping it on the screen, accepting, and waiting until seated
// with the door shut; and leaves it by the exit button.
#include <string>

#include "engine/render/Camera.h"
#include "game/population/CarAiBasic.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/Placing.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {

class CarRun : public PlayRun {
 protected:
  // The parked car (no traffic AI) nearest `at` that is a taxi when asked, or null.
  game::CarsInfoController* parked_car_near(engine::Vec3 at, bool taxi = false) {
    game::CarsInfoController* best = nullptr;
    for (auto* info : world.find_components<game::CarsInfoController>()) {
      if (info->object().get_component<game::CarAiBasic>() || (taxi && !info->Taxi)) continue;
      const float d = engine::distance(info->object().position(), at);
      if (!best || d < engine::distance(best->object().position(), at)) best = info;
    }
    return best;
  }

  void take(game::CarsInfoController& car) {
    scenario::stand_left_of(*player_obj, car.object(), 5);
    simulate(1.5f);  // the camera swings round behind
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 px =
        camera->Cm->world_to_screen_point(car.object().position() + engine::Vec3(0, 0.9f, 0));
    const std::string at =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at +
           "\n+8 click SetAcceptEnterCarBtn");
    ASSERT_TRUE(run_until(20, [&] { return player->drivering && player->endingEnterCar; }))
        << "seated and the door shut";
  }

  void leave() {
    script("+1 click BtnExit");
    ASSERT_TRUE(run_until(10, [&] { return player->ExitComp && !player->drivering; }));
  }
};

}  // namespace scenario
