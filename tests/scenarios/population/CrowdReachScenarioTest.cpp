// The crowd lives where the player is: a player standing at the end of a long
// avenue, looking up it, finds the live traffic and pedestrians round him, not
// hundreds of metres up the street where no one meets them.
#include <sstream>

#include "tests/scenarios/population/PopulationRun.h"

namespace population_scenario {
namespace {

constexpr float kNear = 200;        // metres from the player
constexpr float kMostShare = 0.8f;  // of the live traffic and pedestrians, at least

class CrowdReach : public PopulationRun {};

TEST_F(CrowdReach, LookingUpALongAvenueMostOfTheLiveCrowdIsWithinTwoHundredMetres) {
  start(16);
  simulate(4);
  // On the sidewalk at the south end of the avenue, looking north along it.
  player->set_position({232, player->position().y, 8});
  player->set_rotation(engine::look_rotation({0, 0, 1}));
  simulate(26);
  for (int sample = 0; sample < 7; ++sample) {
    simulate(5);
    int live = 0, near = 0;
    float farthest = 0;
    auto count = [&](const engine::SceneObject& o) {
      if (!o.active_self()) return;
      const float d = engine::distance(o.position(), player->position());
      ++live;
      near += d < kNear;
      farthest = std::max(farthest, d);
    };
    for (auto* c : cars()) count(c->object());
    for (auto* p : pedestrians()) count(p->object());
    ASSERT_GE(live, 8) << "a crowd lives round the player at " << world.time().time << " s";
    EXPECT_GE(static_cast<float>(near), kMostShare * static_cast<float>(live))
        << near << " of " << live << " live cars and pedestrians within " << kNear << " m at "
        << world.time().time << " s; the farthest at " << farthest << " m";
  }
}

}  // namespace
}  // namespace population_scenario
