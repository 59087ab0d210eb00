// Traffic cars at a junction: the ways across it and which of them meet, a
// car giving way at the mouth to a car already on a crossing way and taking
// its own once that one is across, and why a car stands where it stands.
#include "engine/physics/Contact.h"
#include "game/player/Player.h"
#include "game/population/JunctionWay.h"
#include "tests/game/population/PopulationFixture.h"

namespace population_test {
namespace {

// A junction at the origin. Northbound from the south (x = 2.5), southbound from the north
// (x = -2.5), eastbound from the west (z = -2.5), and from the east a left turn onto the
// northbound exit. Each approach: its mouth point 16 m out, its turn points, and the lane
// point beyond the junction where it leaves, which leads on to one more.
class JunctionGiveWay : public PopulationFixture {
 protected:
  struct Approach {
    game::Path* mouth = nullptr;
    game::Path* turn = nullptr;  // the first turn point
    game::Path* exit = nullptr;
  };

  JunctionGiveWay() {
    manager = make_manager(4, 0);
    south = approach("S", {2.5f, 0, -16}, {0, 0, 1}, {{2.5f, 0, 8}}, {2.5f, 0, 16});
    north = approach("N", {-2.5f, 0, 16}, {0, 0, -1}, {{-2.5f, 0, -8}}, {-2.5f, 0, -16});
    west = approach("W", {-16, 0, -2.5f}, {1, 0, 0}, {{8, 0, -2.5f}}, {16, 0, -2.5f});
    east = approach("E", {16, 0, 2.5f}, {-1, 0, 0}, {{8, 0, 0.75f}, {2.5f, 0, 8}}, {2.5f, 0, 16});
  }

  game::Path* point(const std::string& name, Vec3 at, Vec3 heading, bool turn) {
    game::Path* p = road_point(at + Vec3(0, 1.5f, 0), name);
    p->object().set_rotation(engine::look_rotation(heading));
    if (turn) {
      p->MiniPath = true;
      p->object().get_component<engine::BoxCollider>()->set_size({1.5f, 3, 1.5f});
    }
    return p;
  }
  Approach approach(const std::string& name, Vec3 mouth_at, Vec3 heading, std::vector<Vec3> turns,
                    Vec3 exit_at) {
    Approach a;
    a.mouth = point("Mouth" + name, mouth_at, heading, false);
    game::Path* prev = a.mouth;
    for (size_t i = 0; i < turns.size(); ++i) {
      game::Path* t = point("Turn" + name + std::to_string(i), turns[i], heading, true);
      if (!a.turn) a.turn = t;
      prev->NextPath.push_back(&t->object());
      prev = t;
    }
    a.exit = exits[exit_at.x + 100 * exit_at.z];
    if (!a.exit) {
      const Vec3 out = glm::normalize(Vec3(exit_at.x, 0, exit_at.z));
      a.exit = exits[exit_at.x + 100 * exit_at.z] = point("Exit" + name, exit_at, out, false);
      game::Path* beyond = point("Beyond" + name, exit_at + out * 30.0f, out, false);
      a.exit->NextPath.push_back(&beyond->object());
    }
    prev->NextPath.push_back(&a.exit->object());
    return a;
  }

  // A traffic car on the approach `back` metres before its mouth, heading for it, in view.
  game::CarAiBasic* arriving(const Approach& a, float back) {
    SceneObject& m = a.mouth->object();
    Vec3 at = m.position() - m.forward() * back;
    at.y = 0;
    game::CarAiBasic* c = car(at);
    c->object().set_rotation(m.rotation());
    // The front sensor volume the car templates carry: it brakes for what is in it.
    SceneObject* sensor = world.create_object("SensorColl", &c->object());
    sensor->set_tag("SensorColl");
    sensor->set_local_position({0, 0.75f, 5.1f});
    auto* box = sensor->add_component<engine::BoxCollider>();
    box->set_size({2.5f, 1.5f, 6});
    box->set_trigger(true);
    c->FrontSensore = sensor;
    c->NextPath = &m;
    c->on_became_visible();
    manager->AllCarsInCity.push_back(&c->object());
    return c;
  }
  static game::JunctionWay way(const Approach& a) {
    return game::way_across(a.mouth->object().position(), &a.turn->object());
  }

  game::AiControl* manager = nullptr;
  std::map<float, game::Path*> exits;
  Approach south, north, west, east;
  SceneObject* player_ = nullptr;
};

TEST_F(JunctionGiveWay, AWayRunsThroughTheTurnPointsToTheLanePointBeyondAndWaysThatCrossMeet) {
  const game::JunctionWay up = way(south);
  ASSERT_TRUE(up.valid());
  EXPECT_EQ(up.exit, &south.exit->object());
  EXPECT_EQ(up.points.size(), 3u) << "from the mouth, the turn point, the lane beyond";
  EXPECT_FALSE(game::way_across({0, 0, 0}, &south.mouth->object()).valid())
      << "a lane point leads onto no junction";
  EXPECT_TRUE(game::ways_meet(up, way(west), 3)) << "crossing at right angles";
  EXPECT_TRUE(game::ways_meet(up, way(east), 3)) << "merging into the same lane";
  EXPECT_FALSE(game::ways_meet(up, way(north), 3)) << "the opposite lane, 5 m over";
}

TEST_F(JunctionGiveWay, ACarGivesWayToACarOnACrossingWayAndTakesItsOwnOnceThatOneIsAcross) {
  game::CarAiBasic* first = arriving(west, 6);
  game::CarAiBasic* second = arriving(south, 12);
  game::CarAiBasic* behind = arriving(south, 22);    // follows the second up the same lane
  game::CarAiBasic* opposite = arriving(north, 12);  // crosses only the first car's way
  bool second_waited = false, behind_waited = false, opposite_waited = false;
  bool second_across = false, behind_across = false;
  for (int f = 0; f < 8 * 60; ++f) {
    frame();
    for (auto* c : {first, second, behind, opposite})
      ASSERT_FALSE(c->Crashed) << c->object().name() << " at " << c->object().position().x << ","
                               << c->object().position().z << " frame " << f << " hit "
                               << (c->GetCrashidObj ? c->GetCrashidObj->name() : "-");
    if (second->GiveWay) {
      second_waited = true;
      EXPECT_EQ(second->GiveWayTo.get(), &first->object());
      EXPECT_EQ(second->why_stopped(), game::CarAiBasic::StopReason::GiveWay);
      EXPECT_TRUE(first->JunctionExit) << "only for a car already on its way";
    }
    behind_waited =
        behind_waited || (behind->GiveWay && behind->GiveWayTo.get() == &second->object());
    opposite_waited =
        opposite_waited || (opposite->GiveWay && (opposite->GiveWayTo.get() == &second->object() ||
                                                  opposite->GiveWayTo.get() == &behind->object()));
    second_across = second_across || second->object().position().z > 17;
    behind_across = behind_across || behind->object().position().z > 17;
  }
  EXPECT_TRUE(second_waited) << "the second car waited at its mouth";
  EXPECT_TRUE(second_across) << "and then drove across";
  EXPECT_FALSE(behind_waited) << "the car behind it on its lane only follows it";
  EXPECT_TRUE(behind_across);
  EXPECT_FALSE(opposite_waited) << "the way in the opposite lane does not meet theirs";
  EXPECT_FALSE(first->JunctionExit) << "across, a car holds no way any more";
}

// A car that never waits at a mouth, the player's or a bus, comes along the eastbound lane
// at 10 m/s: the traffic car arriving from the south waits for it, then takes its way once
// it is across. Each frame it is moved, kinematic, at its speed.
struct ComingCase {
  const char* who;
  bool players;  // the player drives it; else a bus of the traffic
};

void PrintTo(const ComingCase& k, std::ostream* os) {
  *os << k.who;
}

class ComingAcross : public JunctionGiveWay, public ::testing::WithParamInterface<ComingCase> {};

TEST_P(ComingAcross, ATrafficCarWaitsForItAtTheMouthAndDrivesOnOnceItIsAcross) {
  const Vec3 start(-25, 0, -2.5f), speed(10, 0, 0);
  SceneObject* coming = nullptr;
  if (GetParam().players) {
    coming = world.create_object("PlayerCar");
    coming->set_tag("Car");
    coming->set_position(start);
    auto* body = coming->add_component<engine::RigidBody>();
    body->set_kinematic(true);
    coming->add_component<engine::BoxCollider>()->set_size({1.8f, 1.4f, 4.2f});
    SceneObject* driver = world.create_object("Player");
    driver->set_tag("Player");
    auto* player = driver->add_component<game::Player>();
    player->drivering = true;
    player->CarObj = coming;
    player_ = driver;
  } else {
    game::CarAiBasic* bus = car(start);
    bus->BigCar = true;
    bus->DisableScript = true;  // it only keeps its way across, as a bus on its curve
    manager->AllCarsInCity.push_back(&bus->object());
    coming = &bus->object();
  }
  coming->set_rotation(engine::look_rotation({1, 0, 0}));
  game::CarAiBasic* waiting = arriving(south, 10);
  if (player_) waiting->playerTrans = player_;
  bool waited_for_it = false, went_before = false, across = false;
  for (int f = 0; f < 10 * 60; ++f) {
    coming->set_position(start + speed * (f / 60.0f));
    frame();
    const bool passed = coming->position().x > 8;
    if (waiting->GiveWay && waiting->GiveWayTo.get() == coming) waited_for_it = true;
    if (!passed && waiting->object().position().z > -2) went_before = true;
    across = across || waiting->object().position().z > 17;
    ASSERT_FALSE(waiting->Crashed) << "frame " << f;
  }
  EXPECT_TRUE(waited_for_it) << "it waited at its mouth for the " << GetParam().who;
  EXPECT_FALSE(went_before) << "and did not drive into its way before it was across";
  EXPECT_TRUE(across) << "then it drove across";
}

INSTANTIATE_TEST_SUITE_P(JunctionGiveWay, ComingAcross,
                         ::testing::Values(ComingCase{"player's car", true},
                                           ComingCase{"bus", false}));

// What holds a car, followed to the end of the queue it stands in.
struct HeldCase {
  const char* ahead;  // what stands in the front sensor
  game::CarAiBasic::StopReason reason;
};

void PrintTo(const HeldCase& k, std::ostream* os) {
  *os << k.ahead;
}

class WhyStopped : public JunctionGiveWay, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(WhyStopped, ACarNamesWhatHoldsItAtTheEndOfItsQueue) {
  SceneObject* me = world.create_object("Player");
  me->set_tag("Player");
  me->add_component<engine::BoxCollider>();
  game::CarAiBasic* c = car({0, 0, -40});
  game::CarAiBasic* next = car({0, 0, -32});
  frame();
  const std::string ahead = GetParam().ahead;
  SceneObject* in_sensor = &next->object();
  if (ahead == "player") in_sensor = me;
  if (ahead == "pedestrian") in_sensor = &pedestrian({0, 0, -34})->object();
  if (ahead == "wreck") next->Crashed = true;
  if (ahead == "car behind the player") {
    next->brakeing = true;
    next->GetBrakingObj = {me};
  }
  if (ahead == "car at a red light") next->StopRedLight = true;
  c->brakeing = ahead != "nothing" && ahead != "red light";
  if (c->brakeing) c->GetBrakingObj = {in_sensor};
  if (ahead == "red light") c->StopRedLight = true;
  EXPECT_EQ(c->why_stopped(), GetParam().reason) << game::CarAiBasic::reason_name(c->why_stopped());
}

using Reason = game::CarAiBasic::StopReason;
INSTANTIATE_TEST_SUITE_P(Queues, WhyStopped,
                         ::testing::Values(HeldCase{"nothing", Reason::None},
                                           HeldCase{"player", Reason::Player},
                                           HeldCase{"wreck", Reason::Wreck},
                                           HeldCase{"pedestrian", Reason::Pedestrian},
                                           HeldCase{"car behind the player", Reason::Player},
                                           HeldCase{"car at a red light", Reason::Traffic},
                                           HeldCase{"red light", Reason::RedLight}));

}  // namespace
}  // namespace population_test
