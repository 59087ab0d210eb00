// Ten minutes of game time taking and leaving cars in the real city at the
// custom crowd's top, turn about at two spots 300 m apart on one street: the
// cars the player leaves go once he is far, the traffic stays within its caps,
// and the watch finds nothing.
#include <cstdio>
#include <string>

#include "tests/scenarios/props/LeftCarsRun.h"

namespace {

constexpr float kTakingAndLeavingSeconds = 600;

class LeftCarsSoak : public scenario::LeftCarsRun {};

TEST_F(LeftCarsSoak, TenMinutesOfTakingAndLeavingCarsKeepTheCityWithinItsCaps) {
  start_city({{"SaveContineu", 8}, {"NewGameAgain", 0}, {"LoadIndex", 0}, {"MaxAI", 16}});
  const char* models[3] = {"Car_Sedan_Parked", "Car_Hatch_Parked", "Car_Taxi_Parked"};
  const double until = world.time().time + kTakingAndLeavingSeconds;
  int round = 0;
  size_t most_left = 0;
  int missed = 0;
  while (world.time().time < until && !HasFatalFailure()) {
    const engine::Vec3 spot = round % 2 ? kSpotB : kSpotA;
    game::CarsInfoController* car = park_at(spot, models[round % 3]);
    ASSERT_NE(car, nullptr);
    if (!take_drive_and_leave(*car, 2 + round % 4)) {
      ++missed;
      std::printf("left-cars soak: round %d, the tap took no car (%s)\n", round,
                  player->CarObj ? player->CarObj->name().c_str() : "none");
      script("");
    }
    simulate(2);
    expect_within_caps("round " + std::to_string(round));
    most_left = std::max(most_left, still_left().size());
    ++round;
  }
  std::printf("left-cars soak: %d rounds, at most %zu left cars at once, %zu cars alive, %s\n",
              round, most_left, all_cars().size(), watch->summary().c_str());
  EXPECT_GT(round, 20);
  EXPECT_LE(missed * 5, round) << "most taps took their car";
  EXPECT_LE(most_left, 2u) << "the cars left at the other spot always went";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

}  // namespace
