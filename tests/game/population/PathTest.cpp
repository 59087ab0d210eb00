// Road points: occupancy while something is inside, release and re-offer when
// it leaves, the next point and speed handed to traffic cars.
#include "engine/physics/Contact.h"
#include "tests/game/population/PopulationFixture.h"

namespace population_test {
namespace {

class PathTest : public PopulationFixture {
 protected:
  // A trigger event as the point would get it from `other`'s first collider.
  static engine::TriggerEvent from(SceneObject& other) {
    engine::TriggerEvent e;
    e.other = other.get_component<engine::Collider>();
    return e;
  }
};

TEST_F(PathTest, ACarDrivingInOccupiesThePointAndLeavingReleasesAndReoffersIt) {
  game::AiControl* m = make_manager();
  game::Path* p = road_point({0, 1.5f, 30});
  frame();
  p->on_became_visible();
  ASSERT_EQ(m->CarPaths.size(), 1u);
  game::CarAiBasic* c = car({0, 0, 0});
  c->Speed = 10;
  c->getStartSpeedCar = 10;
  c->NextPath = &p->object();
  c->object().set_rotation(engine::look_rotation({0, 0, 1}));
  // Seen close to the camera, so it neither parks nor slows.
  c->on_became_visible();
  camera->set_position({0, 2, -10});
  bool was_occupied = false;
  for (int f = 0; f < 360 && !was_occupied; ++f) {
    frame();
    was_occupied = !p->Empty;
  }
  ASSERT_TRUE(was_occupied) << "the car reached the point";
  EXPECT_FALSE(p->ListObjInPath.empty());
  simulate(2);
  EXPECT_TRUE(p->Empty) << "the car drove on";
  EXPECT_EQ(m->CarPaths.size(), 1u) << "a seen, empty lane point offers itself again";
}

TEST_F(PathTest, AnUnseenPointLeavesTheCandidatesAndTurnOrBigPointsNeverJoinThem) {
  game::AiControl* m = make_manager();
  game::Path* lane = road_point({0, 1.5f, 30}, "Lane");
  game::Path* turn = road_point({10, 1.5f, 30}, "Turn");
  turn->MiniPath = true;
  game::Path* big = road_point({20, 1.5f, 30}, "Big");
  big->BigPath = true;
  game::Path* emergency = road_point({30, 1.5f, 30}, "Emergency");
  emergency->EmrgyPoint = true;
  frame();
  for (game::Path* p : {lane, turn, big, emergency}) p->on_became_visible();
  ASSERT_EQ(m->CarPaths.size(), 1u);
  EXPECT_EQ(m->CarPaths[0].get(), &lane->object());
  ASSERT_EQ(m->BigCarPaths.size(), 1u);
  EXPECT_EQ(m->BigCarPaths[0].get(), &big->object());
  lane->on_became_invisible();
  big->on_became_invisible();
  EXPECT_TRUE(m->CarPaths.empty());
  EXPECT_EQ(m->BigCarPaths.size(), 1u) << "big-vehicle points stay until used";
}

TEST_F(PathTest, ASeenPointWhoseOccupantWasDestroyedIsEmptyAgain) {
  game::AiControl* m = make_manager();
  game::Path* p = road_point({0, 1.5f, 30});
  frame();
  game::CarAiBasic* c = car({100, 0, 0});
  p->on_trigger_enter(from(c->object()));
  ASSERT_FALSE(p->Empty);
  world.destroy(&c->object());
  frame();
  p->on_became_visible();
  EXPECT_TRUE(p->Empty);
  EXPECT_EQ(m->CarPaths.size(), 1u);
}

struct SpeedCase {
  float point_speed;  // m/s set on the point
  bool big_car;
  bool all_cars_used;
  bool takes_next;  // the car gets the point's next point
  float cruise;     // the car's speed afterwards
};

class PointDirections : public PathTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PointDirections, ACarEnteringTakesTheNextPointAndThePointsSpeedWhenItServesIt) {
  const SpeedCase k = GetParam();
  make_manager();
  game::Path* p = road_point({0, 1.5f, 30});
  game::Path* next = road_point({0, 1.5f, 50}, "Next");
  p->NextPath.push_back(&next->object());
  p->Speed = k.point_speed;
  p->AllCarsUsed = k.all_cars_used;
  game::Path* old = road_point({40, 1.5f, 30}, "Old");
  game::CarAiBasic* c = car({100, 0, 0});
  c->BigCar = k.big_car;
  c->Speed = 11;
  c->NextPath = &old->object();
  p->on_trigger_enter(from(c->object()));
  EXPECT_EQ(c->NextPath.get(), k.takes_next ? &next->object() : &old->object());
  EXPECT_FLOAT_EQ(c->Speed, k.cruise);
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, PointDirections,
    ::testing::Values(SpeedCase{0, false, false, true, 11},  // speed 0 keeps the cruise speed
                      SpeedCase{8, false, false, true, 8},   // speed 8: cruises at 8 from here
                      SpeedCase{8, true, false, false, 11},  // big car: keeps its old next point
                      SpeedCase{8, true, true, true, 8}));   // unless every car is served here

TEST_F(PathTest, AnEmptyDrawnNextPointFallsBackToTheFirst) {
  make_manager();
  game::Path* p = road_point({0, 1.5f, 30});
  game::Path* first = road_point({0, 1.5f, 50}, "First");
  p->NextPath = {&first->object(), {}};
  game::CarAiBasic* c = car({100, 0, 0});
  for (int i = 0; i < 8; ++i) {
    c->NextPath.reset();
    p->on_trigger_exit(from(c->object()));
    p->on_trigger_enter(from(c->object()));
    EXPECT_EQ(c->NextPath.get(), &first->object());
  }
}

}  // namespace
}  // namespace population_test
