// Pedestrians: choosing the next walk point, idling at dead ends, fright and
// flight, onlookers, parking and its limit, passengers.
#include "engine/anim/Clips.h"
#include "engine/physics/Contact.h"
#include "tests/game/population/PopulationFixture.h"

namespace population_test {
namespace {

class AIPepolCityTest : public PopulationFixture {
 protected:
  static engine::TriggerEvent from(SceneObject& other) {
    engine::TriggerEvent e;
    e.other = other.get_component<engine::Collider>();
    return e;
  }
};

TEST_F(AIPepolCityTest, AtAPointWithTwoWaysItNeverTurnsBackWhereItCameFrom) {
  game::AIHPath* back = walk_point({0, 1, -14}, "Back");
  game::AIHPath* here = walk_point({0, 1, 0}, "Here");
  game::AIHPath* on = walk_point({0, 1, 14}, "On");
  here->NextPaths = {&back->object(), &on->object()};
  game::AIPepolCity* p = pedestrian({50, 0, 0});
  frame();
  for (int i = 0; i < 20; ++i) {
    p->ThisPath = &back->object();  // it came from Back
    p->LastPoint = &back->object();
    here->ListObjInPath.clear();
    here->on_trigger_enter(from(p->object()));
    EXPECT_EQ(p->NextPath.get(), &on->object());
    EXPECT_EQ(p->LastPoint.get(), &here->object())
        << "the point it passed becomes where it came from";
  }
}

// On a crossing a walker meets a car standing across its way: it turns back to the kerb it came
// from rather than pressing on against the car, which would keep the car braking for it.
struct StandingCarCase {
  float car_speed;  // m/s
  bool turns_back;
};

class StandingCarInTheWay : public AIPepolCityTest,
                            public ::testing::WithParamInterface<StandingCarCase> {};

TEST_P(StandingCarInTheWay, AWalkerMeetingAStandingCarTurnsBackToThePointItCameFrom) {
  game::AIHPath* kerb = walk_point({0, 1, -6}, "Kerb");
  game::AIHPath* far_kerb = walk_point({0, 1, 6}, "FarKerb");
  game::AIPepolCity* p = pedestrian({0, 0, 0});
  game::CarAiBasic* c = car({0, 0, 2});
  frame();
  p->ThisPath = &kerb->object();
  p->NextPath = &far_kerb->object();
  c->Rb->set_kinematic(false);  // its speed as the simulation has it
  c->Rb->set_velocity({GetParam().car_speed, 0, 0});
  engine::ControllerHit hit;
  hit.object = &c->object();
  hit.collider = c->object().get_component<engine::BoxCollider>();
  hit.body = c->Rb.get();
  p->on_controller_hit(hit);
  EXPECT_EQ(p->NextPath.get(), GetParam().turns_back ? &kerb->object() : &far_kerb->object());
}

INSTANTIATE_TEST_SUITE_P(Crossings, StandingCarInTheWay,
                         ::testing::Values(StandingCarCase{0, true},     // standing across it
                                           StandingCarCase{8, false}));  // going by: a fright

TEST_F(AIPepolCityTest, ADeadEndMakesItStandIdle) {
  game::AIHPath* end = walk_point({0, 1, 0});
  game::AIPepolCity* p = pedestrian({50, 0, 0});
  frame();
  p->GetAction = "Walking";
  end->on_trigger_enter(from(p->object()));
  EXPECT_EQ(p->GetAction, "Idle");
  EXPECT_FALSE(end->Empty);
}

TEST_F(AIPepolCityTest, AnIdlePointSetsItIdleAndAWalkingPointSetsItWalking) {
  game::AIHPath* next = walk_point({0, 1, 20}, "Next");
  game::AIHPath* idle = walk_point({0, 1, 0}, "Idle");
  idle->myEnum2 = game::myEnum::Idle;
  idle->NextPaths = {&next->object()};
  game::AIHPath* walking = walk_point({0, 1, 40}, "Walking");
  walking->NextPaths = {&next->object()};
  game::AIPepolCity* p = pedestrian({50, 0, 0});
  frame();
  idle->on_trigger_enter(from(p->object()));
  EXPECT_EQ(p->GetAction, "Idle");
  walking->on_trigger_enter(from(p->object()));
  EXPECT_EQ(p->GetAction, "Walking");
}

struct FrightCase {
  float kmh;      // the vehicle's speed
  bool in_front;  // the vehicle is ahead of the pedestrian
  bool flees;
};

class VehicleFright : public AIPepolCityTest, public ::testing::WithParamInterface<FrightCase> {};

TEST_P(VehicleFright, AFastVehicleSensorFrightensItAndSendsItBackTheWayItCame) {
  const FrightCase k = GetParam();
  game::AIHPath* came_from = walk_point({0, 1, -14}, "CameFrom");
  game::AIHPath* ahead = walk_point({0, 1, 14}, "Ahead");
  game::AIPepolCity* p = pedestrian({0, 0, 0});
  frame();
  p->LastPoint = &came_from->object();
  p->NextPath = &ahead->object();
  game::CarAiBasic* c = car({0, 0, k.in_front ? 8.0f : -8.0f});
  c->Speed = k.kmh / 3.6f;
  SceneObject* sensor = c->object().add_child("SensorColl");
  sensor->set_tag("SensorColl");
  sensor->add_component<engine::BoxCollider>()->set_trigger(true);
  p->on_trigger_enter(from(*sensor));
  EXPECT_EQ(p->Farar, k.flees);
  EXPECT_EQ(p->NextPath.get(), k.flees ? &came_from->object() : &ahead->object());
  if (k.flees) {
    EXPECT_EQ(p->TargetFararObj.get(), sensor);
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, VehicleFright,
                         ::testing::Values(FrightCase{4, true, false}, FrightCase{6, true, true},
                                           FrightCase{6, false, true}));

struct FleeCase {
  float distance;  // metres to the threat
  bool panic;
  bool still_fleeing;
  bool still_panicking;
};

class Flight : public AIPepolCityTest, public ::testing::WithParamInterface<FleeCase> {};

TEST_P(Flight, FleeingEndsBeyondTenMetresButPanicLasts) {
  const FleeCase k = GetParam();
  game::AIPepolCity* p = pedestrian({0, 0, 0});
  p->on_became_visible();
  frame();
  SceneObject* threat = world.create_object("Threat");
  threat->set_position({0, 0, k.distance});
  p->Farar = true;
  p->Vahshat = k.panic;
  p->TargetFararObj = threat;
  p->fararing();
  EXPECT_EQ(p->Farar, k.still_fleeing);
  EXPECT_EQ(p->Vahshat, k.still_panicking);
  EXPECT_EQ(p->lookinver, k.distance < 10);
}

INSTANTIATE_TEST_SUITE_P(Distances, Flight,
                         ::testing::Values(FleeCase{9.5f, false, true, false},
                                           FleeCase{10.5f, false, false, false},
                                           FleeCase{10.5f, true, false, true}));

// Close by, it runs: straight away from someone on foot, whichever way he faces; along
// a vehicle's heading, out of its path.
TEST_F(AIPepolCityTest, ItRunsStraightAwayFromSomeoneOnFootAndAlongAVehiclesHeading) {
  struct Case {
    const char* what;
    const char* tag;
    Vec3 at;          // the threat, from the pedestrian at the origin facing +z
    Vec3 faces;       // the way the threat faces
    Vec3 runs_along;  // the way the pedestrian ends up facing
  };
  const Case cases[] = {
      {"the player behind him, facing past him", "Player", {0, 0, -3}, {0, 0, 1}, {0, 0, 1}},
      {"the player ahead, facing away", "Player", {0, 0, 3}, {0, 0, 1}, {0, 0, -1}},
      {"the player beside him, facing him", "Player", {3, 0, 0}, {-1, 0, 0}, {-1, 0, 0}},
      {"a car ahead, coming on", "SensorColl", {0, 0, 6}, {0, 0, -1}, {0, 0, -1}},
      {"a car beside him, driving by", "SensorColl", {4, 0, 0}, {0, 0, 1}, {0, 0, 1}}};
  float x = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    game::AIPepolCity* p = pedestrian({x += 50, 0, 0});
    p->on_became_visible();
    frame();
    SceneObject* threat = world.create_object("Threat");
    threat->set_tag(k.tag);
    threat->set_position(p->object().position() + k.at);
    threat->set_rotation(engine::look_rotation(k.faces));
    p->Farar = true;
    p->TargetFararObj = threat;
    for (int f = 0; f < 120; ++f) p->fararing();
    EXPECT_GT(glm::dot(p->object().forward(), k.runs_along), 0.95f);
  }
}

// Turned back by a wall as it runs, it makes for the walk point it passed last, close
// behind it, and reaches it: a runner turns on a walker's circle, not round the point.
TEST_F(AIPepolCityTest, RunningBackToAWalkPointCloseBehindItReachesIt) {
  ground();
  game::AIHPath* passed = walk_point({0, 1, -2.5f}, "Passed");
  game::AIHPath* onward = walk_point({-30, 1, -2.5f}, "Onward");
  passed->NextPaths = {&onward->object()};
  game::AIPepolCity* p = pedestrian({0, 0, 0});
  p->on_became_visible();
  frame();
  p->ThisPath = &passed->object();
  p->NextPath = &passed->object();
  p->Farar = true;
  p->HitWall = true;
  // Its run, as its animation would carry it, until it has reached the point.
  auto* body = p->object().get_component<engine::CharacterController>();
  for (int f = 0; f < 60 * 6 && p->NextPath.get() != &onward->object(); ++f) {
    body->move(p->object().forward() * (4.0f * kFrame));
    frame();
  }
  EXPECT_EQ(p->NextPath.get(), &onward->object()) << "it gets there and runs on along the path";
  EXPECT_FALSE(p->HitWall);
}

struct BodyCase {
  float distance;  // metres to the body
  bool goes;
};

class Onlookers : public AIPepolCityTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(Onlookers, ABodyWithinEightyMetresDrawsTheOnlookerOver) {
  ground();
  game::AIPepolCity* p = pedestrian({0, 0, 0});
  p->on_became_visible();
  frame();
  SceneObject* body = world.create_object("Body");
  body->set_position({GetParam().distance, 0, 0});
  p->FozoliObj = body;
  p->Endfozoli = false;
  frame();
  EXPECT_EQ(p->FozoloActive, GetParam().goes);
  if (GetParam().goes) {
    simulate(2);
    EXPECT_GT(engine::angle(p->object().forward(), {0, 0, 1}), 45.0f) << "it turns to the body";
  }
}

INSTANTIATE_TEST_SUITE_P(Distances, Onlookers,
                         ::testing::Values(BodyCase{79, true}, BodyCase{81, false}));

TEST_F(AIPepolCityTest, WithinThreeMetresOfTheBodyItStandsAndLooks) {
  game::AIPepolCity* p = pedestrian({0, 0, 0});
  p->on_became_visible();
  frame();
  SceneObject* body = world.create_object("Body");
  body->set_position({2, 0, 0});
  p->FozoliObj = body;
  p->Endfozoli = false;
  p->fozoli();
  EXPECT_FLOAT_EQ(p->anim()->get_float("WalkSpeed"), 0);
  world.destroy(body);
  frame();
  p->fozoli();
  EXPECT_TRUE(p->Endfozoli);
  EXPECT_FALSE(p->FozoloActive);
}

// A shove plays once for each bump, also while it runs from someone close by, and bumping
// on into him during it asks for no other: a body pressed against another is not shoved
// without end.
TEST_F(AIPepolCityTest, ABumpPlaysOneShoveEvenWhileItRunsFromWhomItBumped) {
  namespace clips = engine::clips;
  auto c = std::make_shared<engine::AnimatorController>("ShoveTest");
  for (const char* f : {"WalkSpeed", "RedyAttack"}) c->add_float(f);
  for (const char* i : {"Tars", "Cherlik", "Tane_F", "Tane_B"}) c->add_int(i);
  for (const char* b : {"Idels", "Working", "Drivering"}) c->add_bool(b);
  c->add_state("Blend_Tree_Move", clips::idle());
  for (const char* side : {"Tane_F", "Tane_B"})
    for (int i = 1; i <= 3; ++i) {
      const std::string name = std::string(side) + "_" + std::to_string(i);
      c->add_state(name, clips::shoved(side[5] == 'F', i)).tag("Tane").looping(false);
      c->add_any_state_transition(name).when_equals(side, i).blend(0.1f);
      c->add_transition(name, "Blend_Tree_Move").exit_at(1).blend(0.15f);
    }
  c->set_default_state("Blend_Tree_Move");
  ground();
  game::AIHPath* ahead = walk_point({0, 1, 14}, "Ahead");
  game::AIPepolCity* p = pedestrian({0, 0, 0});
  p->object().get_component<engine::Animator>()->set_controller(c);
  p->on_became_visible();
  frame();
  p->NextPath = &ahead->object();
  SceneObject* player = world.create_object("Player");
  player->set_tag("Player");
  player->set_position({0, 0, 0.6f});
  p->Farar = true;
  p->TargetFararObj = player;
  engine::ControllerHit bump;
  bump.object = player;

  // Shoves begun: a shove state entered, or the same one started over.
  int shoves = 0, shoved_late = 0;
  engine::AnimatorStateInfo was;
  for (int f = 0; f < 60 * 4; ++f) {
    // Pressed against him for the first second, bumping him every frame.
    if (f < 60) p->on_controller_hit(bump);
    frame();
    const engine::AnimatorStateInfo now = p->anim()->current_state();
    if (now.has_tag("Tane") &&
        (now.state != was.state || now.normalized_time < was.normalized_time))
      ++shoves;
    if (f >= 60 * 2.5f && now.has_tag("Tane")) ++shoved_late;
    was = now;
  }
  EXPECT_TRUE(p->lookinver) << "it turns away from him, close by";
  EXPECT_GE(shoves, 1);
  EXPECT_LE(shoves, 2) << "one shove at a time while pressed against him";
  EXPECT_EQ(shoved_late, 0) << "none once the bumping is long over";
  EXPECT_EQ(p->anim()->get_int("Tane_F") + p->anim()->get_int("Tane_B"), 0);
}

TEST_F(AIPepolCityTest, AnUnseenFarPedestrianParksAndAfterTenParkingsIsDestroyed) {
  game::AiControl* m = make_manager(2, 2);
  frame();
  game::AIPepolCity* p = pedestrian({0, 0, 300});
  engine::Ref<SceneObject> ref = &p->object();
  for (int i = 0; i < 10; ++i) {
    p->PepoleActive();
    p->Visible = false;
    frame();
    ASSERT_TRUE(ref);
    ASSERT_FALSE(p->object().active_self()) << "parking " << i;
    EXPECT_EQ(m->PepolDeactives[0].get(), &p->object());
  }
  EXPECT_EQ(p->curentActive, 10);
  p->PepoleActive();
  p->Visible = false;
  frame();
  frame();
  EXPECT_FALSE(ref);
}

TEST_F(AIPepolCityTest, APassengerFarFromTheCameraStaysActive) {
  make_manager();
  frame();
  game::AIPepolCity* p = pedestrian({0, 0, 400});
  p->Passenger = true;
  simulate(0.5f);
  EXPECT_TRUE(p->object().active_self());
  EXPECT_EQ(p->GetAction, "Idle");
}

TEST_F(AIPepolCityTest, BeingSeenWakesAParkedPedestrianAndClearsItsSlot) {
  game::AiControl* m = make_manager(2, 2);
  frame();
  game::AIPepolCity* p = pedestrian({0, 0, 300});
  frame();
  ASSERT_FALSE(p->object().active_self());
  p->on_became_visible();
  EXPECT_TRUE(p->object().active_self());
  EXPECT_TRUE(p->enabled());
  EXPECT_FALSE(m->PepolDeactives[0]);
  EXPECT_EQ(m->Pepolactives[0].get(), &p->object());
}

}  // namespace
}  // namespace population_test
