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

// Which of the cars that touch a point it sends on: a turn point only the car heading for it,
// a lane point also the cars driving its way, and each car once however many of its colliders
// come in.
struct WhoCase {
  bool turn_point;    // the point is a turn point inside a junction
  bool heading_here;  // the car's next point is this one
  float heading;      // degrees between the car's facing and the point's
  bool sent_on;
};

class WhoIsSentOn : public PathTest, public ::testing::WithParamInterface<WhoCase> {};

TEST_P(WhoIsSentOn, APointSendsOnOnlyItsOwnTraffic) {
  const WhoCase k = GetParam();
  make_manager();
  game::Path* p = road_point({0, 1.5f, 30});
  p->MiniPath = k.turn_point;
  game::Path* next = road_point({0, 1.5f, 50}, "Next");
  p->NextPath.push_back(&next->object());
  game::Path* elsewhere = road_point({40, 1.5f, 30}, "Elsewhere");
  game::CarAiBasic* c = car({100, 0, 0});
  c->object().set_euler({0, k.heading, 0});
  c->NextPath = k.heading_here ? &p->object() : &elsewhere->object();
  p->on_trigger_enter(from(c->object()));
  EXPECT_EQ(c->NextPath.get() == &next->object(), k.sent_on);
}

INSTANTIATE_TEST_SUITE_P(
    Traffic, WhoIsSentOn,
    ::testing::Values(WhoCase{false, false, 0, true},     // a lane point: a car driving its way
                      WhoCase{false, false, 80, true},    // or across it, still its way
                      WhoCase{false, false, 180, false},  // not one swung over the centre line
                      WhoCase{false, true, 180, true},    // unless heading for this very point
                      WhoCase{true, false, 0, false},     // a turn point: not a car crossing it
                      WhoCase{true, true, 90, true}));    // only the car heading for it

TEST_F(PathTest, ACarIsSentOnOnceThoughItsCollidersComeInOneByOne) {
  make_manager();
  game::Path* p = road_point({0, 1.5f, 30});
  std::vector<game::Path*> nexts;
  for (int i = 0; i < 4; ++i) {
    nexts.push_back(road_point({i * 10.0f, 1.5f, 50}, "Next" + std::to_string(i)));
    p->NextPath.push_back(&nexts.back()->object());
  }
  game::CarAiBasic* c = car({100, 0, 0});
  SceneObject* door = world.create_object("DoorPanel", &c->object());
  door->set_tag("CarAI");
  door->add_component<engine::BoxCollider>();
  p->on_trigger_enter(from(c->object()));
  SceneObject* first = c->NextPath.get();
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 12; ++i) {
    p->on_trigger_enter(from(*door));
    p->on_trigger_exit(from(*door));
  }
  EXPECT_EQ(c->NextPath.get(), first) << "the way drawn by its first collider holds";
  p->on_trigger_exit(from(c->object()));
  c->NextPath = &p->object();
  p->on_trigger_enter(from(c->object()));
  EXPECT_NE(c->NextPath.get(), &p->object()) << "on its next visit it is sent on again";
}

}  // namespace
}  // namespace population_test
