#pragma once
// A play run that can board a car as a player does: stand beside it, tap it
// on the screen, accept, and wait until seated with the door shut.
#include <string>

#include "engine/render/Camera.h"

#include "tests/scenarios/Placing.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {

class BoardingRun : public PlayRun {
 protected:
  // True once the player sits in `car`.
  bool board(engine::SceneObject& car) {
    stand_left_of(*player_obj, car, 5);
    simulate(1.5f);  // the camera swings round behind
    if (!camera || !camera->Cm) return false;
    const engine::Vec3 px =
        camera->Cm->world_to_screen_point(car.position() + engine::Vec3(0, 0.9f, 0));
    const std::string at =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at +
           "\n+8 click SetAcceptEnterCarBtn");
    return run_until(25, [&] { return player->drivering && player->endingEnterCar; });
  }
};

}  // namespace scenario
