// Traffic in the real city: a car stops for the player standing on its lane,
// and the car behind it stops behind it instead of driving into it.
#include "tests/scenarios/population/PopulationRun.h"

namespace population_scenario {
namespace {

using engine::Vec3;

class TrafficFlow : public PopulationRun {
 protected:
  // A car in view driving a straight stretch: its next point lies ahead, dead ahead.
  game::CarAiBasic* car_on_a_straight() {
    for (auto* c : cars()) {
      engine::SceneObject& o = c->object();
      if (!o.active_self() || !c->visible || c->brakeing || c->Crashed || !c->NextPath) continue;
      Vec3 to = c->NextPath->position() - o.position();
      to.y = 0;
      if (glm::length(to) > 10 && glm::dot(glm::normalize(to), o.forward()) > 0.99f) return c;
    }
    return nullptr;
  }
};

TEST_F(TrafficFlow, ACarStopsForThePlayerOnItsLaneAndTheCarBehindStopsBehindIt) {
  start(7);
  simulate(2);
  game::CarAiBasic* front = nullptr;
  for (int tries = 0; tries < 20 && !front; ++tries) {
    front = car_on_a_straight();
    if (!front) simulate(0.5f);
  }
  ASSERT_NE(front, nullptr) << "a traffic car on a straight stretch";
  game::CarAiBasic* behind = nullptr;
  for (auto* c : cars())
    if (c != front && c->object().active_self() && !c->Crashed) behind = c;
  ASSERT_NE(behind, nullptr);

  engine::SceneObject& a = front->object();
  const Vec3 heading = a.forward();
  // The player steps onto the lane 15 m ahead of the first car and stands there.
  Vec3 spot = a.position() + heading * 15.0f;
  spot.y = player->position().y;
  player->set_position(spot);
  // A second car comes up the same lane 25 m behind it.
  engine::SceneObject& b = behind->object();
  b.set_position(a.position() - heading * 25.0f);
  b.set_rotation(a.rotation());
  behind->NextPath = front->NextPath;

  simulate(8);
  const float gap_to_player = engine::distance(a.position(), spot);
  EXPECT_TRUE(front->brakeing) << "the first car brakes for the player";
  EXPECT_LT(front->Speed, 0.2f);
  EXPECT_GT(gap_to_player, 3.0f) << "and stops short of him";
  EXPECT_TRUE(behind->brakeing) << "the second car brakes for the first";
  EXPECT_LT(behind->Speed, 0.2f);
  const float gap = engine::distance(a.position(), b.position());
  EXPECT_GT(gap, 5.0f) << "the second car stops behind the first, not inside it";
  EXPECT_LT(gap, 25.0f) << "after closing up";
  EXPECT_FALSE(front->Crashed);
  EXPECT_FALSE(behind->Crashed);

  // The player steps back onto the sidewalk: both drive on.
  player->set_position(spot + a.right() * 12.0f);
  simulate(4);
  EXPECT_FALSE(front->brakeing);
  EXPECT_GT(front->Speed, 3.0f);
  EXPECT_GT(engine::distance(a.position(), spot), gap_to_player + 5) << "the first car moved on";
  EXPECT_GT(behind->Speed, 3.0f) << "and the second follows";
}

}  // namespace
}  // namespace population_scenario
