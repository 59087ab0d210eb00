// Which pairs of colliders report, and when.
#include "engine/physics/Collider.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {

// Moves colliders into and out of overlap and checks what each side records, as strings made of a
// kind and the other object's name, such as "enter:B". A table covers which mixes of trigger, body
// and plain collider report at all; the single tests cover overlaps that start or end through
// activation, enabling, destruction or an enter callback, and pairs kept apart by layers. New
// overlaps are checked after a step, while switching off or destroying one side is checked before
// the next one.
struct PairCase {
  const char* name;
  bool a_trigger, a_body;  // A stands still at the origin
  bool b_trigger, b_body;  // B is teleported onto A (bodies are kinematic)
  const char* expected;    // what A hears: "enter", "begin" or "" for nothing
};

class PairRuleTest : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

// Along x, A spans -1 to 1 and B starts at 9.5 to 10.5, so nothing overlaps at first. Moved to
// 0.5, B spans 0 to 1 and lies inside A. The body flags become masses of 1 or 0, which decide
// whether box() adds a RigidBody.
TEST_P(PairRuleTest, ReportsOnlyWhenOneSideMoves) {
  const PairCase& c = GetParam();
  SceneObject* a = box("A", {0, 0, 0}, {2, 2, 2}, c.a_body ? 1.0f : 0.0f, c.a_trigger);
  SceneObject* b = box("B", {10, 0, 0}, {1, 1, 1}, c.b_body ? 1.0f : 0.0f, c.b_trigger);
  // Kinematic bodies are not moved by gravity or contacts, so each side stays where the test puts
  // it.
  for (SceneObject* o : {a, b})
    if (auto* body = o->get_component<RigidBody>()) body->set_kinematic(true);
  Listener* la = listen(a);
  Listener* lb = listen(b);
  step(2);
  b->set_position({0.5f, 0, 0});
  step(2);
  std::string expected = c.expected;
  // A silent pair must record nothing of any kind, before or during the overlap, so the whole list
  // is checked.
  if (expected.empty()) {
    EXPECT_TRUE(la->events.empty()) << c.name;
    EXPECT_TRUE(lb->events.empty()) << c.name;
  } else {
    EXPECT_EQ(la->count(expected + ":B"), 1) << c.name;
    EXPECT_EQ(lb->count(expected + ":A"), 1) << c.name;
  }
  // Leaving reports the matching exit on both sides.
  b->set_position({10, 0, 0});
  step(2);
  if (!expected.empty()) {
    std::string leave = expected == "enter" ? "exit" : "end";
    EXPECT_EQ(la->count(leave + ":B"), 1) << c.name;
    EXPECT_EQ(lb->count(leave + ":A"), 1) << c.name;
  }
}

// With a trigger in the pair, a RigidBody on either side is enough for "enter", and with none the
// pair is silent. Two plain colliders give "begin", even when both bodies are kinematic. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PairRuleTest,
    ::testing::Values(PairCase{"body_into_trigger", true, false, false, true, "enter"},
                      PairCase{"trigger_on_body_into_trigger", true, false, true, true, "enter"},
                      PairCase{"trigger_on_body_into_static", false, false, true, true, "enter"},
                      PairCase{"static_collider_into_trigger", true, false, false, false, ""},
                      PairCase{"static_trigger_into_trigger", true, false, true, false, ""},
                      PairCase{"body_into_static_collider", false, false, false, true, "begin"},
                      PairCase{"body_into_body", false, true, false, true, "begin"}),
    [](const auto& info) { return std::string(info.param.name); });

using TriggerTest = PhysicsFixture;

TEST_F(TriggerTest, ATriggerSwitchedOnAroundABodyReportsEnterOnTheNextStep) {
  ground();
  SceneObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
  simulate(2.0f);  // settled, probably asleep
  // The zone spans y from -1 to 3 and so encloses the crate at 0 to 1. It is switched off before
  // any step sees it, so its creation cannot cause the enter.
  SceneObject* zone = box("Zone", {0, 1, 0}, {4, 4, 4}, 0, true);
  zone->set_active(false);
  Listener* heard = listen(zone);
  step();
  EXPECT_TRUE(heard->events.empty());
  zone->set_active(true);
  step();
  EXPECT_EQ(heard->count("enter:Crate"), 1);
  (void)crate;
}

TEST_F(TriggerTest, ATriggerCreatedOverSleepingBodiesFindsThem) {
  ground();
  box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
  simulate(3.0f);
  SceneObject* blast = world.create_object("Blast");
  blast->set_position({0, 0.5f, 0});
  Listener* heard = listen(blast);
  auto* sphere = blast->add_component<SphereCollider>();
  sphere->set_radius(3);
  sphere->set_trigger(true);
  step();
  EXPECT_EQ(heard->count("enter:Crate"), 1);
}

TEST_F(TriggerTest, DeactivatingOrDestroyingEitherSideReportsExitAtOnce) {
  struct Case {
    const char* name;
    bool destroy;
    bool on_trigger_side;
  };
  for (Case c : {Case{"deactivate body", false, false}, Case{"destroy body", true, false},
                 Case{"deactivate trigger", false, true}, Case{"destroy trigger", true, true}}) {
    World w;
    install_physics(w);
    SceneObject* zone = w.create_object("Zone");
    auto* zc = zone->add_component<BoxCollider>();
    zc->set_size({4, 4, 4});
    zc->set_trigger(true);
    SceneObject* mover = w.create_object("Mover");
    mover->add_component<BoxCollider>();
    mover->add_component<RigidBody>()->set_kinematic(true);
    Listener* zone_ears = zone->add_component<Listener>();
    Listener* mover_ears = mover->add_component<Listener>();
    w.tick(0.02f);
    // Without a first enter there is no overlap to end, and the exit checks below would prove
    // nothing.
    ASSERT_EQ(zone_ears->count("enter:Mover"), 1) << c.name;
    SceneObject* gone = c.on_trigger_side ? zone : mover;
    Listener* survivor = c.on_trigger_side ? mover_ears : zone_ears;
    const char* expect = c.on_trigger_side ? "exit:Zone" : "exit:Mover";
    if (c.destroy)
      w.destroy(gone);
    else
      gone->set_active(false);
    // No tick has run since the change, so the exit must come from within destroy() or
    // set_active(). The two ticks that follow must not report the same ending again.
    EXPECT_EQ(survivor->count(expect), 1) << c.name;
    w.tick(0.02f);
    w.tick(0.02f);
    EXPECT_EQ(survivor->count(expect), 1) << c.name << " (no second exit)";
  }
}

// Switches off whatever enters its object's trigger.
class Bouncer : public Behaviour {
  ENGINE_COMPONENT(Bouncer)
 public:
  // This ends the pair from inside its own enter callback, while events are still being delivered.
  void on_trigger_enter(const TriggerEvent& e) override { e.other->object().set_active(false); }
};

// A and B overlap the door in the same step, so one is switched off while the other's enter may
// still be waiting. Hall and C stand 20 m away as an unrelated pair that must keep its single
// enter.
TEST_F(TriggerTest, ObjectsSwitchedOffByAnEnterCallbackExitOnceWhileOtherPairsCarryOn) {
  SceneObject* door = box("Door", {0, 0, 0}, {4, 4, 4}, 0, true);
  door->add_component<Bouncer>();
  Listener* door_ears = listen(door);
  SceneObject* hall = box("Hall", {20, 0, 0}, {4, 4, 4}, 0, true);
  Listener* hall_ears = listen(hall);
  for (const char* name : {"A", "B"})
    box(name, {0, 0, 0}, {1, 1, 1}, 1)->get_component<RigidBody>()->set_kinematic(true);
  SceneObject* c = box("C", {20, 0, 0}, {1, 1, 1}, 1);
  c->get_component<RigidBody>()->set_kinematic(true);
  step();
  for (const char* name : {"A", "B"}) {
    EXPECT_EQ(door_ears->count(std::string("enter:") + name), 1) << name;
    EXPECT_EQ(door_ears->count(std::string("exit:") + name), 1) << name;
  }
  EXPECT_EQ(hall_ears->count("enter:C"), 1);
  step(3);
  EXPECT_EQ(door_ears->events.size(), 4u);  // nothing more once they are gone
  EXPECT_EQ(hall_ears->count("enter:C"), 1);
  EXPECT_EQ(hall_ears->count("exit:C"), 0);
}

TEST_F(TriggerTest, DisablingTheColliderReportsExitAndEnablingItReportsEnterAgain) {
  SceneObject* zone = box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
  SceneObject* mover = box("Mover", {0, 0, 0}, {1, 1, 1}, 1);
  mover->get_component<RigidBody>()->set_kinematic(true);
  Listener* ears = listen(zone);
  step();
  EXPECT_EQ(ears->count("enter:Mover"), 1);
  // The exit is expected straight from set_enabled(), while the later enter needs a step. Counts
  // add up over the whole test, so the second enter reads as 2.
  zone->get_component<BoxCollider>()->set_enabled(false);
  EXPECT_EQ(ears->count("exit:Mover"), 1);
  step(2);
  zone->get_component<BoxCollider>()->set_enabled(true);
  step();
  EXPECT_EQ(ears->count("enter:Mover"), 2);
}

// The RigidBody sits on Car and the only collider on its child. Listeners on both hear the zone,
// but the zone hears the collider's object, Bumper, and not Car. With the car at z = -1 the bumper
// is at -1 + 1 = 0, the middle of the zone.
TEST_F(TriggerTest, ChildCollidersOfABodyReportToTheBodysObject) {
  SceneObject* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  SceneObject* car = world.create_object("Car");
  car->set_position({10, 0, 0});
  car->add_component<RigidBody>()->set_kinematic(true);
  SceneObject* part = car->add_child("Bumper");
  part->set_local_position({0, 0, 1});
  auto* bumper = part->add_component<BoxCollider>();
  Listener* car_ears = listen(car);
  Listener* part_ears = listen(part);
  Listener* zone_ears = listen(zone);
  step();
  car->set_position({0, 0, -1});  // the bumper (1 m ahead) lands in the zone
  step();
  EXPECT_EQ(car_ears->count("enter:Zone"), 1);
  EXPECT_EQ(part_ears->count("enter:Zone"), 1);
  EXPECT_EQ(zone_ears->count("enter:Bumper"), 1);
  ASSERT_EQ(car_ears->self_colliders.size(), 1u);
  EXPECT_EQ(car_ears->self_colliders[0], bumper);
  EXPECT_EQ(bumper->attached_body(), car->get_component<RigidBody>());
}

// One disabled layer pair covers both a solid contact and a trigger, since floor and zone share
// layer 9. In 2 s Ghost falls about 19.6 m from y = 5, passing the zone at y 1 to 3. Solid, at x =
// 5, misses the zone and rests at its radius, 0.5.
TEST_F(TriggerTest, LayersThatDoNotCollideNeitherTouchNorReport) {
  world.layers().set_collides(8, 9, false);
  SceneObject* floor = ground();
  floor->set_layer(9);
  SceneObject* zone = box("Zone", {0, 2, 0}, {2, 2, 2}, 0, true);
  zone->set_layer(9);
  SceneObject* ghost = ball("Ghost", {0, 5, 0}, 0.5f, 1);
  ghost->set_layer(8);
  SceneObject* solid = ball("Solid", {5, 5, 0}, 0.5f, 1);
  Listener* ears = listen(zone);
  simulate(2.0f);
  EXPECT_LT(ghost->position().y, -1.0f);          // fell through the floor
  EXPECT_NEAR(solid->position().y, 0.5f, 0.05f);  // layer 0 still lands
  EXPECT_EQ(ears->count("enter:Ghost"), 0);
}

TEST_F(TriggerTest, DisabledBehavioursStillHearContactsAndTriggers) {
  ground();
  SceneObject* zone = box("Zone", {0, 3, 0}, {2, 2, 2}, 0, true);
  SceneObject* b = ball("Ball", {0, 6, 0}, 0.5f, 1);
  Listener* zone_ears = listen(zone);
  Listener* ball_ears = listen(b);
  zone_ears->set_enabled(false);
  ball_ears->set_enabled(false);
  // Falling from y = 6, the ball leaves the zone (y 2 to 4) after about 0.96 s and lands after
  // about 1.06 s, so 2 s covers all three events.
  simulate(2.0f);
  EXPECT_EQ(zone_ears->count("enter:Ball"), 1);
  EXPECT_EQ(zone_ears->count("exit:Ball"), 1);
  EXPECT_EQ(ball_ears->count("begin:Ground"), 1);
}

TEST_F(TriggerTest, ContactsCarryTheImpactSpeedAndPoints) {
  ground();
  SceneObject* b = ball("Ball", {0, 5.5f, 0}, 0.5f, 1);
  Listener* ears = listen(b);
  simulate(1.5f);
  // The fall takes about 1 s of the 1.5 s. The first begin is the one with the full impact speed,
  // as any bounce would land more slowly.
  ASSERT_GE(ears->begins.size(), 1u);
  const Contact& c = ears->begins.front();
  // Fell 5 m: about 9.9 m/s on impact; the ground is still, so the relative velocity is upward.
  EXPECT_NEAR(c.relative_velocity.y, 9.9f, 0.6f);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_GT(c.contacts[0].normal.y, 0.9f);  // pushes the ball up
  EXPECT_EQ(c.object->name(), "Ground");
  EXPECT_EQ(c.body, nullptr);
  b->set_position({0, 20, 0});
  step(2);
  EXPECT_EQ(ears->count("end:Ground"), 1);
}

}  // namespace physics_test
