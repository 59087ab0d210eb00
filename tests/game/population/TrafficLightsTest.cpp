// Junction lights: the two-group cycle, cars held at a red stop line and let
// go on green, the cycle frozen out of view, the cars released when the
// junction is far and unseen, and a head whose every slot is taken.
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/population/IntersectionControler.h"
#include "game/population/TrafficLights.h"
#include "tests/game/population/PopulationFixture.h"

namespace population_test {
namespace {

// A four-way junction is built by hand, traffic cars are driven or placed at its stop lines, and
// the outcome is read from the junction's timer, the lamp materials, each head's passage flag and
// car slots, and the cars' own hold flags. Tests that follow the cycle run one start-up frame, set
// the timer and mark the junction seen before spawning cars, then step the world until the timer
// reaches the moment of interest. The last three tests run no frames: they pass hand-built trigger
// events straight to a head, so slots and flags change only through the calls they make.
enum class Lamp { Red, Yellow, Green, Other };

// A junction at the origin: heads N and S in group 1 (cars along z), E and W in group 2.
class TrafficLightsTest : public PopulationFixture {
 protected:
  TrafficLightsTest() {
    ground();
    // The order matches Lamp, because lamp() turns an index in this list into a lamp colour. Every
    // head gets these same material objects, so a lamp can be recognised by comparing pointers.
    mtls = {engine::Material::create("Red", "emissive"),
            engine::Material::create("Yellow", "emissive"),
            engine::Material::create("Green", "emissive")};
    SceneObject* o = world.create_object("Intersection_0");
    o->set_position({0, 1, 0});
    junction = o->add_component<game::IntersectionControler>();
    n = head(o, "TrafficLight_N", {0, 1.5f, -10}, {0, 0, 1});
    s = head(o, "TrafficLight_S", {0, 1.5f, 10}, {0, 0, -1});
    e = head(o, "TrafficLight_E", {10, 1.5f, 0}, {-1, 0, 0});
    w = head(o, "TrafficLight_W", {-10, 1.5f, 0}, {1, 0, 0});
    // Opposing heads share a group, so N and S change together while E and W show the other phase.
    junction->TraficLightsG1 = {&n->object(), &s->object()};
    junction->TraficLightsG2 = {&e->object(), &w->object()};
  }

  // A light head facing `heading`, its stop-line trigger across the lane, a lamp above.
  game::TrafficLights* head(SceneObject* parent, const std::string& name, Vec3 at, Vec3 heading) {
    SceneObject* o = world.create_object(name, parent);
    o->set_position(at);
    o->set_rotation(engine::look_rotation(heading));
    auto* box = o->add_component<engine::BoxCollider>();
    // The volume is 2 m deep along the heading, so it begins 1 m before the head. A 4.2 m car
    // reaches 2.1 m ahead of its centre and so first touches it when past() is about -3.1.
    box->set_size({6, 3, 2});
    box->set_trigger(true);
    SceneObject* lamp = world.create_object("LampHead", o);
    lamp->set_local_position({3, 3, 0});
    auto* r = lamp->add_component<engine::MeshRenderer>();
    // This material is not one of the three lamp materials, so lamp() reports Other until
    // something sets the head's lamp.
    r->set_shared_material(engine::Material::create("Unlit"));
    auto* t = o->add_component<game::TrafficLights>();
    t->Mtls = mtls;
    t->MeshObj = r;
    return t;
  }

  // A traffic car as the templates build it: the root carries the AI and the body, the
  // "ColliderAI" child the box the stop lines see. It drives toward `heading`.
  game::CarAiBasic* traffic_car(Vec3 at, Vec3 heading) {
    SceneObject* o = world.create_object("Car");
    o->set_tag("CarAI");
    o->set_position(at);
    o->set_rotation(engine::look_rotation(heading));
    auto* body = o->add_component<engine::RigidBody>();
    body->set_mass(1200);
    body->set_kinematic(true);
    SceneObject* c = world.create_object("ColliderAI", o);
    c->set_tag("CarAI");
    c->set_local_position({0, 0.7f, 0});
    c->add_component<engine::BoxCollider>()->set_size({1.8f, 1.4f, 4.2f});
    auto* ai = o->add_component<game::CarAiBasic>();
    ai->Speed = 10;
    // Marks the car as seen, so that it drives at its speed instead of parking or slowing down out
    // of view.
    ai->on_became_visible();
    return ai;
  }

  Lamp lamp(const game::TrafficLights* t) const {
    const auto& m = t->MeshObj->shared_material();
    // Compares material identity, not name or colour: a copy of the red material would come out as
    // Other.
    for (size_t i = 0; i < mtls.size(); ++i)
      if (m == mtls[i]) return static_cast<Lamp>(i);
    return Lamp::Other;
  }
  // Counts filled slots rather than taking the size of Cars, which stays at its full 40 entries
  // with empty references for free slots.
  static int held(const game::TrafficLights* t) {
    int k = 0;
    for (const auto& r : t->Cars) k += r ? 1 : 0;
    return k;
  }
  // Metres the car's centre is past the head's stop line, along the head's facing.
  static float past(const game::CarAiBasic* c, const game::TrafficLights* t) {
    const SceneObject& h = t->object();
    return glm::dot(c->object().position() - h.position(), h.forward());
  }

  // Runs the junction in view from `timer` seconds into the cycle.
  void run_from(float timer) {
    junction->Timer = timer;
    junction->on_became_visible();
  }
  // Steps whole frames, so it may overshoot by up to 1/60 s. The junction must be counting and the
  // target must lie below 45, where the timer starts over; otherwise the loop does not end.
  void simulate_until(float timer) {
    while (junction->Timer < timer) frame();
  }

  std::vector<std::shared_ptr<engine::Material>> mtls;
  game::IntersectionControler* junction = nullptr;
  game::TrafficLights *n = nullptr, *s = nullptr, *e = nullptr, *w = nullptr;
};

struct CycleCase {
  float before;  // seconds into the cycle before the frame
  float step;    // the frame's length
  Lamp g1, g2;   // the lamps after it
  float after;   // the timer after it
};

class Cycle : public TrafficLightsTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(Cycle, EachFrameShowsTheGroupsTheirLampsAndPassage) {
  const CycleCase k = GetParam();
  frame();  // start-up
  run_from(k.before);
  // One tick of the case's own length replaces the usual 1/60 s frame, which has no exact binary
  // value. Quarter seconds do, so 24.75 + 0.25 gives exactly 25 and the boundary rows are really
  // hit.
  world.tick(k.step);
  EXPECT_FLOAT_EQ(junction->Timer, k.after);
  for (auto* t : {n, s}) {
    EXPECT_EQ(lamp(t), k.g1) << t->object().name() << " at " << k.before + k.step;
    // Yellow counts as passage here: the flag is expected to be false on red alone.
    EXPECT_EQ(t->ConditionGreen, k.g1 != Lamp::Red) << t->object().name();
  }
  for (auto* t : {e, w}) {
    EXPECT_EQ(lamp(t), k.g2) << t->object().name() << " at " << k.before + k.step;
    EXPECT_EQ(t->ConditionGreen, k.g2 != Lamp::Red) << t->object().name();
  }
}

// Steps of 0.25 s land exactly on the boundaries.
INSTANTIATE_TEST_SUITE_P(
    Times, Cycle,
    ::testing::Values(CycleCase{0, 0.25f, Lamp::Red, Lamp::Green, 0.25f},
                      CycleCase{12, 0.25f, Lamp::Red, Lamp::Green, 12.25f},
                      CycleCase{17.5f, 0.25f, Lamp::Red, Lamp::Green, 17.75f},
                      CycleCase{17.75f, 0.25f, Lamp::Red, Lamp::Yellow, 18},
                      CycleCase{24.5f, 0.25f, Lamp::Red, Lamp::Yellow, 24.75f},
                      // Exactly 25 s: both rows apply, the second last.
                      CycleCase{24.75f, 0.25f, Lamp::Green, Lamp::Red, 25},
                      CycleCase{25, 0.25f, Lamp::Green, Lamp::Red, 25.25f},
                      CycleCase{37.5f, 0.25f, Lamp::Green, Lamp::Red, 37.75f},
                      CycleCase{37.75f, 0.25f, Lamp::Yellow, Lamp::Red, 38},
                      // Exactly 45 s: the second row, then the timer starts over.
                      CycleCase{44.75f, 0.25f, Lamp::Yellow, Lamp::Red, 0}));

TEST_F(TrafficLightsTest, AtTwentySecondsGroupTwoIsYellowAndItsCarPassesWhileGroupOnesWaits) {
  frame();
  run_from(19.5f);
  // Both cars start 16 m before their lines at 10 m/s and touch the stop volumes after about 12.9
  // m, near 20.8 s. That is inside group 2's yellow, which lasts from 18 to 25 s, so the two cars
  // differ only in the lamp they meet.
  game::CarAiBasic* east = traffic_car({26, 0, 0}, {-1, 0, 0});   // toward head E
  game::CarAiBasic* north = traffic_car({0, 0, -26}, {0, 0, 1});  // toward head N
  simulate_until(20);
  EXPECT_EQ(lamp(e), Lamp::Yellow);
  EXPECT_TRUE(e->ConditionGreen);
  simulate_until(23);
  EXPECT_FALSE(east->StopRedLight);
  EXPECT_GT(past(east, e), 10) << "drove over the stop line on yellow";
  EXPECT_GT(east->Speed, 8);
  EXPECT_EQ(held(e), 0);
  EXPECT_TRUE(north->StopRedLight) << "the same moment on red holds the car";
  EXPECT_EQ(held(n), 1);
  EXPECT_LT(past(north, n), 0.5f);
}

TEST_F(TrafficLightsTest, ACarEnteringGroupOneAtTenSecondsWaitsUntilTwentyFive) {
  frame();
  run_from(9.5f);
  // Starts 6 m before the line, so about 2.9 m of driving, or 0.3 s, brings its front into the
  // volume. It is therefore held well before the check at 10.5 s.
  game::CarAiBasic* c = traffic_car({0, 0, -16}, {0, 0, 1});
  simulate_until(10.5f);
  ASSERT_TRUE(c->StopRedLight) << "held on entering the red stop line";
  EXPECT_EQ(n->Cars.front().get(), &c->object());
  const Vec3 at = c->object().position();
  EXPECT_LT(past(c, n), 0.5f) << "stops at the line at once";
  // With 1/60 s frames this stops no later than about 24.967 s, still on red. The next call stops
  // just after 25.01 s, so the two checks bracket the change at 25 s closely.
  simulate_until(24.95f);
  EXPECT_TRUE(c->StopRedLight);
  EXPECT_NEAR(glm::length(c->object().position() - at), 0, 1e-3f) << "stands still";
  EXPECT_LT(c->Speed, 0.2f) << "its speed decayed";
  simulate_until(25.01f);
  EXPECT_FALSE(c->StopRedLight) << "green lets it go";
  EXPECT_EQ(held(n), 0);
  // Four seconds leave time to speed up again, as the car's speed had decayed almost to zero while
  // it waited.
  simulate_until(29);
  EXPECT_GT(past(c, n), 10) << "and it drives on";
}

TEST_F(TrafficLightsTest, OutOfViewAtTenSecondsTheCycleStandsStillAndResumesWhenSeenAgain) {
  frame();
  run_from(9.5f);
  game::CarAiBasic* c = traffic_car({0, 0, -16}, {0, 0, 1});
  simulate_until(10);
  junction->on_became_invisible();
  const float paused = junction->Timer;
  // The 90 m here and the 120 m in the next test lie on either side of MaxDis; a change to that
  // limit must keep them so.
  camera->set_position({0, 0, 90});  // unseen, but within MaxDis
  simulate(5);
  EXPECT_FLOAT_EQ(junction->Timer, paused);
  EXPECT_TRUE(junction->enabled());
  EXPECT_TRUE(c->StopRedLight) << "the waiting car still waits";
  EXPECT_EQ(held(n), 1);

  junction->on_became_visible();
  frame();
  EXPECT_NEAR(junction->Timer, paused + kFrame, 1e-4f) << "the cycle goes on from where it stood";
  // The frame above already added 1/60 s, so this ends near 24.92 s, just before green, and the
  // 0.2 s that follow carry the timer past 25. Had the five unseen seconds counted, the car would
  // have been let go long before.
  simulate(24.9f - paused);
  EXPECT_TRUE(c->StopRedLight) << "five seconds out of view do not count";
  simulate(0.2f);
  EXPECT_FALSE(c->StopRedLight);
}

TEST_F(TrafficLightsTest, UnseenAndFarTheJunctionReleasesItsCarsAndSleepsUntilSeen) {
  frame();
  run_from(9);
  game::CarAiBasic* north = traffic_car({0, 0, -16}, {0, 0, 1});
  game::CarAiBasic* south = traffic_car({0, 0, 16}, {0, 0, -1});
  simulate_until(11);
  ASSERT_TRUE(north->StopRedLight);
  ASSERT_TRUE(south->StopRedLight);
  junction->on_became_invisible();
  camera->set_position({0, 0, 120});
  // One frame is enough: the release and the sleep are expected at once when the junction is both
  // unseen and far, without waiting for the longest pause.
  frame();
  EXPECT_FALSE(north->StopRedLight);
  EXPECT_FALSE(south->StopRedLight);
  EXPECT_EQ(held(n) + held(s), 0);
  EXPECT_FALSE(junction->enabled()) << "the junction sleeps";
  EXPECT_FALSE(n->enabled()) << "and so do the heads that held cars";
  EXPECT_TRUE(e->enabled()) << "a head that held none stays as it was";
  const float timer = junction->Timer;
  simulate(3);
  EXPECT_GT(past(north, n), 5) << "released cars drive on";
  EXPECT_GT(past(south, s), 5);
  EXPECT_FLOAT_EQ(junction->Timer, timer);

  // No frame runs before the checks, so waking the junction and its heads has to happen inside
  // this call.
  junction->on_became_visible();
  EXPECT_TRUE(junction->enabled());
  EXPECT_TRUE(junction->Visible);
  EXPECT_TRUE(n->enabled());
  EXPECT_TRUE(s->enabled());
}

// A player standing by with the camera turned away does not stop the traffic for good: unseen
// for a whole cycle, the junction lets its cars go and sleeps, its heads letting every car by,
// and seen again it runs on from where it stood.
TEST_F(TrafficLightsTest, UnseenForAWholeCycleNearThePlayerTheJunctionLetsItsCarsGoAndSleeps) {
  frame();
  run_from(9);
  // This local hides the held() helper, so slots cannot be counted by that name within this test.
  game::CarAiBasic* held = traffic_car({0, 0, -16}, {0, 0, 1});
  simulate_until(10);
  ASSERT_TRUE(held->StopRedLight);
  junction->on_became_invisible();
  const float paused = junction->Timer;
  camera->set_position({0, 0, 60});  // unseen, well within MaxDis
  // Stops one second short of the limit, and the next two seconds go one second beyond it. Both
  // waits are derived from the constant, so they follow it if it changes.
  simulate(game::IntersectionControler::kLongestPause - 1);
  EXPECT_TRUE(held->StopRedLight) << "a pause shorter than a cycle keeps it waiting";
  EXPECT_TRUE(junction->enabled());
  simulate(2);
  EXPECT_FALSE(held->StopRedLight) << "a whole cycle unseen lets it go";
  EXPECT_FALSE(junction->enabled()) << "and the junction sleeps";
  for (auto* t : {n, s, e, w}) {
    EXPECT_TRUE(t->ConditionGreen) << t->object().name() << " lets cars by while asleep";
    EXPECT_EQ(lamp(t), Lamp::Yellow);
  }
  // Starts 6 m before head E. In 90 frames, or 1.5 s, it covers about 15 m at 10 m/s and ends near
  // x = 1, below the 5 checked later.
  game::CarAiBasic* arriving = traffic_car({16, 0, 0}, {-1, 0, 0});  // through head E
  bool stopped = false;
  for (int f = 0; f < 90; ++f) {
    frame();
    // Collected frame by frame, because a brief hold that ended before the loop did would not show
    // in a check made afterwards.
    stopped = stopped || arriving->StopRedLight;
  }
  EXPECT_FALSE(stopped) << "a car arriving at a sleeping junction drives on";
  EXPECT_LT(arriving->object().position().x, 5);
  EXPECT_FLOAT_EQ(junction->Timer, paused);

  junction->on_became_visible();
  frame();
  EXPECT_NEAR(junction->Timer, paused + kFrame, 1e-4f) << "seen again, it runs on";
  // The timer resumes near 10 s, where group 1 is red and group 2 green, so the yellow and free
  // passage shown in sleep must be replaced within one frame.
  EXPECT_FALSE(n->ConditionGreen) << "group 1 red again";
  EXPECT_TRUE(e->ConditionGreen);
}

TEST_F(TrafficLightsTest, ACarLeavingTheJunctionThroughARedStopLineVolumeIsNotHeld) {
  frame();
  run_from(5);
  // Out of the junction southward, its tail through head N's volume the wrong way.
  game::CarAiBasic* leaving = traffic_car({1.5f, 0, 2}, {0, 0, -1});
  simulate(2.5f);
  EXPECT_FALSE(n->ConditionGreen);
  EXPECT_FALSE(leaving->StopRedLight);
  EXPECT_EQ(held(n), 0);
  // past() is measured along the head's facing, which this car drives against, so the sign is
  // turned. From z = 2 it covers about 25 m to z = -23, which is 13 m beyond head N at z = -10.
  EXPECT_GT(-past(leaving, n), 8) << "it drove on away from the junction";
}

TEST_F(TrafficLightsTest, ReleasingLetsGoOnlyTheCarsWhoseAiRuns) {
  game::CarAiBasic* running = traffic_car({50, 0, 0}, {0, 0, 1});
  game::CarAiBasic* parked = traffic_car({60, 0, 0}, {0, 0, 1});
  for (auto* c : {running, parked}) {
    // The event names the car's collider first and the head's own second, and the collider comes
    // from the child, as it would in a real contact.
    engine::TriggerEvent ev{c->object().find_child("ColliderAI")->get_component<engine::Collider>(),
                            n->object().get_component<engine::Collider>()};
    n->on_trigger_enter(ev);
  }
  // Disabled after both cars are held, so that the release is the one step that meets a stopped
  // AI. The cars entered in order, which puts this one in slot 1.
  parked->set_enabled(false);
  n->Reset();
  EXPECT_FALSE(running->StopRedLight);
  EXPECT_TRUE(parked->StopRedLight);
  ASSERT_EQ(held(n), 1);
  EXPECT_EQ(n->Cars[1].get(), &parked->object()) << "keeps its slot";
  EXPECT_FALSE(n->enabled());
}

TEST_F(TrafficLightsTest, ACarArrivingAtAFullHeadIsHeldButOnlyLeavingOrReleaseFreesIt) {
  // Hands back the event so that the same contact can later be passed to the exit handler.
  auto enter = [](game::TrafficLights* t, game::CarAiBasic* c) {
    engine::TriggerEvent ev{c->object().find_child("ColliderAI")->get_component<engine::Collider>(),
                            t->object().get_component<engine::Collider>()};
    t->on_trigger_enter(ev);
    return ev;
  };
  ASSERT_EQ(n->Cars.size(), 40u);
  std::vector<game::CarAiBasic*> queue;
  // Two cars more than the 40 slots, one for each way out of an unrecorded hold: car 40 leaves the
  // volume, car 41 waits for the release. The 6 m spacing keeps the 1.8 m wide boxes apart.
  for (int i = 0; i < 42; ++i) {
    queue.push_back(traffic_car({100.0f + 6 * i, 0, 300}, {0, 0, 1}));
    queue.back()->DisableScript = true;  // held by hand, far from the junction
  }
  for (int i = 0; i < 40; ++i) enter(n, queue[i]);
  EXPECT_EQ(held(n), 40);
  engine::TriggerEvent leaving = enter(n, queue[40]);
  enter(n, queue[41]);
  EXPECT_TRUE(queue[40]->StopRedLight) << "held although no slot records it";
  EXPECT_TRUE(queue[41]->StopRedLight);
  for (const auto& r : n->Cars) EXPECT_NE(r.get(), &queue[40]->object());

  n->GreenLight();
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(queue[i]->StopRedLight) << i;
  EXPECT_EQ(held(n), 0);
  EXPECT_TRUE(queue[40]->StopRedLight) << "green does not know the unrecorded car";
  EXPECT_TRUE(queue[41]->StopRedLight);

  n->on_trigger_exit(leaving);
  EXPECT_FALSE(queue[40]->StopRedLight) << "leaving the volume frees it";
  n->Reset();
  EXPECT_FALSE(queue[41]->StopRedLight) << "the junction's release frees it";
}

TEST_F(TrafficLightsTest, OnGreenAnArrivingCarIsNotHeldAndOnlyTrafficCarsCount) {
  n->ConditionGreen = true;
  game::CarAiBasic* c = traffic_car({50, 0, 0}, {0, 0, 1});
  // Set beforehand so that the check proves the head clears the flag, not merely that it leaves it
  // alone.
  c->StopRedLight = true;
  engine::TriggerEvent ev{c->object().find_child("ColliderAI")->get_component<engine::Collider>(),
                          n->object().get_component<engine::Collider>()};
  n->on_trigger_enter(ev);
  EXPECT_FALSE(c->StopRedLight) << "a green head clears a car's hold";
  EXPECT_EQ(held(n), 0);

  // Back to red, where an ordinary traffic car would be held, so the tag is what makes the
  // difference for the next one.
  n->ConditionGreen = false;
  game::CarAiBasic* police = traffic_car({70, 0, 0}, {0, 0, 1});
  police->object().set_tag("Car_AI_Police");
  // Both the root and the collider child are retagged, so the head sees a police car whichever of
  // the two it looks at.
  police->object().find_child("ColliderAI")->set_tag("Car_AI_Police");
  engine::TriggerEvent pev{
      police->object().find_child("ColliderAI")->get_component<engine::Collider>(),
      n->object().get_component<engine::Collider>()};
  n->on_trigger_enter(pev);
  EXPECT_FALSE(police->StopRedLight) << "the police ignore the lights";
  EXPECT_EQ(held(n), 0);
}

}  // namespace
}  // namespace population_test
