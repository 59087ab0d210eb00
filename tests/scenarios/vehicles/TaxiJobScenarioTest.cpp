// The taxi job in the real city: at the wheel of a taxi, the Y key starts the
// job on its press and ends it on the next, however long it is held.
#include "tests/scenarios/vehicles/CarRun.h"

namespace scenario {
namespace {

using TaxiJobScenario = CarRun;

TEST_F(TaxiJobScenario, HoldingYStartsTheTaxiJobOnceAndTheNextPressEndsIt) {
  start_in_city();
  game::CarsInfoController* taxi = parked_car_near(player_obj->position(), true);
  ASSERT_NE(taxi, nullptr) << "a taxi is parked in the city";
  take(*taxi);
  ASSERT_FALSE(player->TaxiDrivering);
  // Each hold lasts many frames: acting on every frame held flips the job that many times.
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
