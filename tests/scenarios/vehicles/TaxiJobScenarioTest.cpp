// The taxi job in the real city: at the wheel of a taxi, the Y key starts the
// job on its press and ends it on the next, however long it is held.
#include "engine/render/Camera.h"
#include "game/population/CarAiBasic.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/Placing.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

class TaxiJobScenario : public PlayRun {
 protected:
  // The nearest parked taxi (the city parks some among its cars).
  game::CarsInfoController* parked_taxi() {
    game::CarsInfoController* best = nullptr;
    for (auto* info : world.find_components<game::CarsInfoController>()) {
      if (!info->Taxi || info->object().get_component<game::CarAiBasic>()) continue;
      const float d = engine::distance(info->object().position(), player_obj->position());
      if (!best || d < engine::distance(best->object().position(), player_obj->position()))
        best = info;
    }
    return best;
  }

  void take(game::CarsInfoController& car) {
    scenario::stand_left_of(*player_obj, car.object(), 5);
    simulate(1.5f);
    const Vec3 px = camera->Cm->world_to_screen_point(car.object().position() + Vec3(0, 0.9f, 0));
    const std::string at =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at +
           "\n+8 click SetAcceptEnterCarBtn");
    ASSERT_TRUE(run_until(20, [&] { return player->drivering && player->endingEnterCar; }));
  }
};

TEST_F(TaxiJobScenario, HoldingYStartsTheTaxiJobOnceAndTheNextPressEndsIt) {
  start_in_city();
  game::CarsInfoController* taxi = parked_taxi();
  ASSERT_NE(taxi, nullptr) << "a taxi is parked in the city";
  take(*taxi);
  ASSERT_FALSE(player->TaxiDrivering);
  // Held for 11 frames: acting on each frame held would leave the job off (an even count
  // of flips) or on at random.
  script("+1 key_down Y\n+12 key_up Y");
  simulate(0.5f);
  EXPECT_TRUE(player->TaxiDrivering) << "one press, one start";
  EXPECT_EQ(player->YourTaxi.get(), &taxi->object());
  script("+1 key_down Y\n+21 key_up Y");
  simulate(0.5f);
  EXPECT_FALSE(player->TaxiDrivering) << "the next press ends it";
}

}  // namespace
}  // namespace scenario
