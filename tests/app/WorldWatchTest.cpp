// The world watch's rules, each on a small world built in the test: each rule
// fires where it should, stays quiet where it should, and counts a fault that
// goes on once.
#include "app/watch/WorldWatch.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "app/watch/CityRules.h"
#include "app/watch/LogRules.h"
#include "content/templates/CarRigData.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/environment/LighingPoolingObj.h"
#include "game/environment/LightPosInfos.h"
#include "game/environment/SunRotate_Cs.h"
#include "game/player/Player.h"
#include "game/population/AIPepolCity.h"
#include "game/population/CarAiBasic.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/vehicles/ChairPosCar_Info.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// A square of ground 100 m across at street level with a 20 m canal in its middle.
content::WorldLimits small_world() {
  // The canal covers 40 to 60 on both x and z, with its bed at y -18. A point such as (50, y, 50)
  // is therefore over the canal, and (20, y, 20) is over plain ground at y 0.
  content::WorldLimits limits;
  limits.areas.push_back({"ground", 0, 100, 0, 100, 0});
  limits.canal.x0 = limits.canal.z0 = 40;
  limits.canal.x1 = limits.canal.z1 = 60;
  limits.canal.floor_y = -18;
  return limits;
}

// Gives each test its own world with physics and the watch installed, plus helpers that place
// bodies, cars and a player. A test sets up a situation, advances time in frames of 1/60 s and
// reads the count of one rule by its name. Other rules may count something meanwhile without
// upsetting it.
class Watch : public ::testing::Test {
 protected:
  Watch() {
    engine::log::set_quiet(true);
    physics = engine::install_physics(world);
    watch = world.add_system(app::make_world_watch(small_world()));
  }
  // Quiet is a setting of the log as a whole, not of this world, so it is put back for the tests
  // that follow.
  ~Watch() override { engine::log::set_quiet(false); }

  void seconds(float s) { world.simulate(s, kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.tick(kFrame);
  }
  // The count grows for the life of the world. Tests that run several cases in one world take the
  // count before each case and compare the difference.
  int broken(const char* rule) const { return watch->violations(rule); }
  // Gives an empty string while the rule has no violation, so it can be printed in any failure
  // message. A violation without an object comes out as ": " and the text.
  std::string first(const char* rule) const {
    const auto& f = watch->rule(rule)->first();
    return f ? f->object + ": " + f->text : "";
  }

  // A body floating where it is put (no gravity).
  engine::RigidBody* body(const std::string& name, Vec3 at) {
    SceneObject* o = world.create_object(name);
    o->set_position(at);
    o->add_component<engine::BoxCollider>();
    auto* b = o->add_component<engine::RigidBody>();
    b->set_use_gravity(false);
    return b;
  }
  // A car: a kinematic body with the car record; traffic cars are tagged "CarAI" and carry
  // the traffic behaviour. The behaviours stay switched off: the test sets their state.
  SceneObject* car(const std::string& name, Vec3 at, const std::string& role, float heading = 90) {
    // The role decides the rest: "Traffic" gives the tag "CarAI" and the traffic behaviour, any
    // other role gives the tag "Car" and no such behaviour.
    SceneObject* o = world.create_object(name);
    const bool traffic = role == "Traffic";
    o->set_tag(traffic ? "CarAI" : "Car");
    o->set_position(at);
    o->set_euler({0, heading, 0});
    // The long side, 4.4 m, lies along z before turning. At the default heading of 90 degrees the
    // car therefore reaches 2.2 m each way along x, which the contact and queue tests count on.
    o->add_component<engine::BoxCollider>()->set_size({1.8f, 1.4f, 4.4f});
    auto* b = o->add_component<engine::RigidBody>();
    b->set_mass(1200);
    b->set_kinematic(true);
    o->add_component<content::CarRigData>()->Role = role;
    o->add_component<game::CarsInfoController>()->set_enabled(false);
    if (traffic) o->add_component<game::CarAiBasic>()->set_enabled(false);
    return o;
  }
  game::Player* the_player(Vec3 at) {
    SceneObject* o = world.create_object("Player");
    o->set_tag("Player");
    o->set_position(at);
    auto* p = o->add_component<game::Player>();
    // With the behaviour off the player stays where the test puts them; CarObj and drivering
    // change only when a test writes them.
    p->set_enabled(false);
    return p;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  engine::World world{3};
  // Both point at systems installed in the world above; the fixture never deletes them.
  engine::PhysicsWorld* physics = nullptr;
  app::WorldWatch* watch = nullptr;
};

// ---- finite_state ------------------------------------------------------------------------

TEST_F(Watch, ABodyWhoseMotionOverflowsIsNotFiniteAndCountsOnce) {
  engine::RigidBody* calm = body("Calm", {10, 1, 10});
  engine::RigidBody* wild = body("Wild", {20, 1, 10});
  frames(2);
  calm->set_velocity({3, 0, 0});
  // Two velocity changes each within the float range add up beyond it in the simulation.
  const float huge = std::numeric_limits<float>::max() * 0.75f;
  wild->add_force({huge, 0, 0}, engine::ForceMode::VelocityChange);
  wild->add_force({huge, 0, 0}, engine::ForceMode::VelocityChange);
  // The two pushes sum to 1.5 times the largest float, which is infinity. The state stays broken
  // for the remaining frames and must still count once, while the calm body at 3 m/s must not be
  // named.
  frames(60);
  EXPECT_EQ(broken("finite_state"), 1) << first("finite_state");
  EXPECT_NE(first("finite_state").find("Wild"), std::string::npos);
}

// ---- body_speed --------------------------------------------------------------------------

TEST_F(Watch, BodiesAndCharactersOverOneHundredMetresASecondAreCountedOncePerRun) {
  struct Case {
    float speed;  // m/s
    int counted;
  };
  for (const Case& c : {Case{99, 0}, Case{101, 1}}) {
    engine::RigidBody* b = body("Ball", {50, 1, 50});
    frames(1);
    // Taken after the new ball's first frame and before it gets its speed, so the difference
    // covers this case alone.
    const int before = broken("body_speed");
    b->set_velocity({c.speed, 0, 0});
    frames(30);  // a second's flight still counts once
    EXPECT_EQ(broken("body_speed") - before, c.counted) << c.speed << " m/s";
    world.destroy(&b->object());
    frames(1);
  }
  // A character moved 2 m a frame runs at 120 m/s.
  SceneObject* runner = world.create_object("Runner");
  runner->set_position({10, 0, 10});
  auto* cc = runner->add_component<engine::CharacterController>();
  const int before = broken("body_speed");
  for (int i = 0; i < 10; ++i) {
    cc->move({0, 0, 2});
    frames(1);
  }
  EXPECT_EQ(broken("body_speed") - before, 1) << first("body_speed");
}

TEST_F(Watch, ABodyThatSlowsAndSpeedsUpAgainIsCountedAgain) {
  engine::RigidBody* b = body("Ball", {50, 1, 50});
  frames(1);
  // The first 150 m/s counts once, 10 m/s ends that fault, and the second 150 m/s is a new one:
  // two in all.
  for (float v : {150.0f, 10.0f, 150.0f}) {
    b->set_velocity({0, 0, v});
    frames(2);
    // Two frames at 150 m/s cover 5 m, so the ball goes back to its start before the next leg.
    b->object().set_position({50, 1, 50});
  }
  EXPECT_EQ(broken("body_speed"), 2);
}

// ---- in_world ----------------------------------------------------------------------------

TEST_F(Watch, WhatStandsOnTheGroundStaysOverItAndNotFarBelow) {
  struct Case {
    const char* where;
    Vec3 p;
    bool counted;
  };
  // The allowance is 2 m under whatever lies below. Over ground at y 0, -1.9 passes and -2.1
  // counts; over the canal bed at -18, -17.9 passes and -20.5 counts. Past the edge at x 100 there
  // is no ground at all, so height is no excuse.
  const Case cases[] = {
      {"on the ground", {20, 0, 20}, false},
      {"1.9 m down", {20, -1.9f, 20}, false},
      {"2.1 m down", {20, -2.1f, 20}, true},
      {"on the canal's bed", {50, -17.9f, 50}, false},
      {"below the canal's bed", {50, -20.5f, 50}, true},
      {"beyond the edge", {101, 0, 50}, true},
      {"far beyond it, high up", {500, 30, 50}, true},
  };
  for (const Case& c : cases) {
    const int before = broken("in_world");
    engine::RigidBody* b = body(c.where, c.p);
    frames(3);
    EXPECT_EQ(broken("in_world") - before, c.counted ? 1 : 0)
        << c.where << ": " << first("in_world");
    world.destroy(&b->object());
    frames(1);
  }
  // This object has a character controller and no rigid body, so the rule has to look at both
  // kinds.
  SceneObject* walker = world.create_object("Walker");
  walker->set_position({20, -30, 20});
  walker->add_component<engine::CharacterController>();
  int before = broken("in_world");
  frames(2);
  EXPECT_EQ(broken("in_world") - before, 1) << "a character sunk through the ground";
  // The camera rig's body looks from wherever the view needs: it stands on nothing.
  body("CameraRig", {50, -12, 50})->object().set_tag("Cam");
  before = broken("in_world");
  frames(2);
  EXPECT_EQ(broken("in_world") - before, 0);
}

// ---- scene_once --------------------------------------------------------------------------

TEST_F(Watch, EachCopyOfASceneBeyondTheFirstIsCountedWhenItAppears) {
  // The rule is fetched from the watch and fed lists of scene names directly, so no scene has to
  // be loaded. The watch hands out its rules as const, hence the cast before calling look.
  auto* rule =
      dynamic_cast<app::SceneOnceRule*>(const_cast<app::WatchRule*>(watch->rule("scene_once")));
  ASSERT_NE(rule, nullptr);
  app::WatchFrame frame(world, watch->limits(), {});
  struct Step {
    std::vector<std::string> loaded;
    int total;  // violations counted so far
  };
  // Only a rise in the number of copies counts. Going from one City_Part_1 to two adds 1, staying
  // at two adds nothing, and a third adds 1 more. Dropping back leaves the total at 2, and a
  // single copy that returns is no fault.
  const Step steps[] = {
      {{"LightAndPlayerSens", "CitySens", "City_Part_1"}, 0},
      {{"LightAndPlayerSens", "CitySens", "City_Part_1", "City_Part_1"}, 1},
      {{"LightAndPlayerSens", "CitySens", "City_Part_1", "City_Part_1"}, 1},  // still two: once
      {{"LightAndPlayerSens", "CitySens", "City_Part_1", "City_Part_1", "City_Part_1"}, 2},
      {{"LightAndPlayerSens", "CitySens", "City_Part_2"}, 2},
      {{"LightAndPlayerSens", "CitySens", "City_Part_2", "City_Part_1"}, 2},  // in and out: fine
  };
  for (const Step& s : steps) {
    rule->look(frame, s.loaded);
    EXPECT_EQ(rule->violations(), s.total) << s.loaded.size() << " scenes";
  }
  // The first occurrence is kept and not replaced by later ones.
  EXPECT_EQ(rule->first()->object, "City_Part_1");
}

TEST_F(Watch, AReloadedSceneIsStillLoadedOnce) {
  world.scenes().add_builder("Block",
                             [](engine::World& w, engine::Scene&) { w.create_object("B"); });
  ASSERT_TRUE(world.load_scene_now("Block"));
  world.load_scene("Block", engine::LoadMode::Single);  // a reload replaces the first copy
  // Several frames let the watch look during the reload as well as after it, when an old and a new
  // copy might be seen together.
  frames(10);
  EXPECT_EQ(broken("scene_once"), 0) << first("scene_once");
}

// ---- camera_outside_buildings --------------------------------------------------------------

TEST_F(Watch, TheCameraInsideABuildingsBoxIsCountedEachTimeItGoesIn) {
  SceneObject* house = world.create_object("House");
  house->set_tag("Builldings");
  house->set_position({30, 0, 30});
  auto* box = house->add_component<engine::BoxCollider>();
  // With its centre raised by 5, the box covers x 25 to 35, y 0 to 10 and z 25 to 35. The camera
  // at y 5 and z 30 is thus level with the middle of the wall.
  box->set_size({10, 10, 10});
  box->set_center({0, 5, 0});
  SceneObject* cam = world.create_object("Camera");
  cam->set_tag("MainCamera");
  struct Case {
    float x;  // metres; the wall is at 35
    int counted;
  };
  int total = 0;
  // A camera 5 cm inside the wall (34.95) is tolerated and 15 cm inside (34.85) counts. Going
  // deeper to 30 is the same visit and adds nothing. Stepping out to 36 ends it, so 33 counts
  // again.
  for (const Case& c : {Case{40, 0}, Case{35.05f, 0}, Case{34.95f, 0}, Case{34.85f, 1}, Case{30, 0},
                        Case{36, 0}, Case{33, 1}}) {
    cam->set_position({c.x, 5, 30});
    frames(3);
    total += c.counted;
    EXPECT_EQ(broken("camera_outside_buildings"), total) << "camera at x " << c.x;
  }
  EXPECT_NE(first("camera_outside_buildings").find("House"), std::string::npos);
}

// ---- parked_cars_stay --------------------------------------------------------------------

TEST_F(Watch, AParkedCarThatMovesMoreThanATenthOfAMetreByItselfIsCounted) {
  struct Case {
    float moved;  // metres
    int counted;
  };
  // The limit is a tenth of a metre: 0.09 passes and 0.11 counts. A jump of 3 m counts once as
  // well, not once per tenth.
  for (const Case& c : {Case{0.09f, 0}, Case{0.11f, 1}, Case{3, 1}}) {
    const int before = broken("parked_cars_stay");
    SceneObject* parked = car("Parked", {20, 0, 20}, "Parked");
    seconds(1.5f);  // it settles, then its place is taken
    // Nothing touches the car and no player has it, so this shift counts as moving by itself.
    parked->set_position({20 + c.moved, 0, 20});
    seconds(2);
    EXPECT_EQ(broken("parked_cars_stay") - before, c.counted) << c.moved << " m";
    world.destroy(parked);
    frames(1);
  }
}

TEST_F(Watch, AParkedCarPushedByTrafficOrTakenByThePlayerMayMove) {
  SceneObject* pushed = car("Pushed", {20, 0, 20}, "Parked");
  SceneObject* taken = car("Taken", {60, 0, 80}, "Parked");
  SceneObject* traffic = car("Traffic", {30, 0, 20}, "Traffic");
  game::Player* player = the_player({60, 0, 76});
  seconds(1.5f);
  // Both cars lie along x and reach 2.2 m from their middles. The traffic car at 24 starts at
  // 21.8, while the parked car ends at 22.2, or 23.2 once shifted, so they overlap and the push
  // explains the move.
  traffic->set_position({24, 0, 20});  // it drives into the parked car
  pushed->set_position({21, 0, 20});
  player->CarObj = taken;  // the player taps it and drives off
  seconds(0.5f);
  // A move of 20 m passes because the player's CarObj names this car.
  taken->set_position({80, 0, 80});
  seconds(1);
  EXPECT_EQ(broken("parked_cars_stay"), 0) << first("parked_cars_stay");
  traffic->set_position({24, 0, 60});  // gone: the pushed car stays where it was left
  seconds(1);
  // The traffic car is now 40 m away and the place at x 21 has become the car's resting place. A
  // further metre has no cause left, so it counts.
  pushed->set_position({22, 0, 20});
  seconds(1);
  EXPECT_EQ(broken("parked_cars_stay"), 1) << "then it creeps on by itself";
}

// ---- traffic_moves -----------------------------------------------------------------------

class TrafficWatch : public Watch {
 protected:
  // A traffic car facing east on the lane z = 50.
  game::CarAiBasic* traffic_car(const std::string& name, float x) {
    // The role "Traffic" makes car() add the behaviour fetched here. It is switched off, so the
    // car stands still until a test moves it.
    return car(name, {x, 0, 50}, "Traffic", 90)->get_component<game::CarAiBasic>();
  }
};

TEST_F(TrafficWatch, ATrafficCarStandingOverNinetySecondsWithNothingInItsWayIsCounted) {
  struct Case {
    const char* what;
    Vec3 player;  // where the player stands
    bool wreck_ahead;
    int counted;
  };
  // The car stands at x 20 on z 50 and looks towards greater x. A player at (28, 51) is 8 m ahead
  // and 1 m off its line, which holds it; at z 54 the 4 m offset puts them in another lane.
  // Someone behind at x 12 is no reason to stand.
  const Case cases[] = {
      {"nothing in its way", {90, 0, 90}, false, 1},
      {"the player 8 m ahead in its lane", {28, 0, 51}, false, 0},
      {"the player 8 m ahead on the next lane", {28, 0, 54}, false, 1},
      {"the player 8 m behind it", {12, 0, 50}, false, 1},
      {"a wreck 10 m ahead", {90, 0, 90}, true, 0},
  };
  for (const Case& c : cases) {
    const int before = broken("traffic_moves");
    game::Player* player = the_player(c.player);
    game::CarAiBasic* stuck = traffic_car("Stuck", 20);
    SceneObject* wreck = nullptr;
    if (c.wreck_ahead) {
      game::CarAiBasic* w = traffic_car("Wreck", 30);
      // The wreck stands for the same 95 s, and this case expects no violation, so a crashed car
      // must not be counted for standing either.
      w->Crashed = true;
      wreck = &w->object();
    }
    // Five seconds past the limit of 90 s, and well short of a second such period.
    seconds(95);
    EXPECT_EQ(broken("traffic_moves") - before, c.counted)
        << c.what << ": " << first("traffic_moves");
    // Each case needs a new car, so that its time standing starts from nothing.
    world.destroy(&stuck->object());
    world.destroy(&player->object());
    if (wreck) world.destroy(wreck);
    frames(1);
  }
}

TEST_F(TrafficWatch, AQueueBehindACarHeldByThePlayerIsHeldAndACarThatMovesOnStartsAgain) {
  the_player({38, 0, 50});
  // The player at x 38 holds the front car at 30, and the front car holds the one at 22. The
  // second car is 16 m from the player, so it is excused through the car ahead of it. Both stand
  // for the whole 240 s.
  game::CarAiBasic* front = traffic_car("Front", 30);
  game::CarAiBasic* behind = traffic_car("Behind", 22);
  game::CarAiBasic* crawler = traffic_car("Crawler", 60);
  (void)front;
  (void)behind;
  // The crawler moves two metres every 80 s: never 90 s in one place.
  for (int i = 0; i < 3; ++i) {
    // Each stop lasts 80 s, under the limit, but the three add up to 240 s. The crawler passes
    // only if every move restarts its time.
    seconds(80);
    crawler->object().set_position(crawler->object().position() + Vec3(2, 0, 0));
  }
  EXPECT_EQ(broken("traffic_moves"), 0) << first("traffic_moves");
}

// ---- one_per_seat ------------------------------------------------------------------------

TEST_F(Watch, TheDriversSeatHoldsOnePerson) {
  struct Case {
    const char* what;
    bool traffic_driver_seated;
    bool driver_pulled_out;
    bool player_at_the_wheel;
    int counted;
  };
  // Only the last case puts two people in one seat. The third has the same two people, but the
  // driver has left the seat before the player sits down.
  const Case cases[] = {
      {"the traffic driver alone", true, false, false, 0},
      {"the player alone", false, false, true, 0},
      {"the driver pulled out, then the player", true, true, true, 0},
      {"the player beside the driver left in the seat", true, false, true, 1},
  };
  for (const Case& c : cases) {
    const int before = broken("one_per_seat");
    SceneObject* taxi = car("Taxi", {20, 0, 20}, "Traffic");
    auto* ai = taxi->get_component<game::CarAiBasic>();
    SceneObject* seat = taxi->add_child("DriverSeatPoint");
    // The car record and the traffic behaviour each keep their own reference to the seat, so both
    // are set.
    taxi->get_component<content::CarRigData>()->DriverSeatPoint = seat;
    ai->PointDriver = seat;
    SceneObject* driver = world.create_object("Driver");
    auto* pep = driver->add_component<game::AIPepolCity>();
    pep->set_enabled(false);
    if (c.traffic_driver_seated) {
      driver->set_parent(seat);
      pep->CarDrivering = true;
      ai->Driver = driver;
    }
    // Undoes the seating above: the driver leaves the seat's children and no longer counts as
    // driving.
    if (c.driver_pulled_out) {
      driver->set_parent(nullptr);
      pep->CarDrivering = false;
    }
    // In the last case the behaviour goes while its driver still hangs from the seat, so the rule
    // has to find that person without the behaviour's Driver field.
    if (c.player_at_the_wheel) world.destroy(ai);  // a car the player takes drives no more
    game::Player* player = the_player({17, 0, 20});
    if (c.player_at_the_wheel) {
      // The player becomes a child of the car, not of the seat. CarObj and drivering are what put
      // them at the wheel.
      player->object().set_parent(taxi);
      player->CarObj = taxi;
      player->drivering = true;
    }
    frames(20);
    EXPECT_EQ(broken("one_per_seat") - before, c.counted)
        << c.what << ": " << first("one_per_seat");
    // Outside a frame a destroy is at once, and takes the children with it.
    for (engine::Ref<SceneObject> o :
         {engine::Ref<SceneObject>(driver), engine::Ref<SceneObject>(&player->object()),
          engine::Ref<SceneObject>(taxi)})
      if (o) world.destroy(o.get());
    frames(1);
  }
}

TEST_F(Watch, APassengerSeatHoldsItsPassengerAndTheDriverTheirOwnSeat) {
  // Two people ride in one car here, each in their own seat: the player drives, and the fare sits
  // on a seat listed in OtherChairPos whose chair record names them. A rule that counted people
  // per car would fail.
  SceneObject* taxi = car("Taxi", {20, 0, 20}, "Parked");
  auto* info = taxi->get_component<game::CarsInfoController>();
  SceneObject* seat = taxi->add_child("Seat_Passenger_0");
  auto* chair = seat->add_component<game::ChairPosCar_Info>();
  info->OtherChairPos.push_back(seat);
  game::Player* player = the_player({20, 0, 20});
  player->object().set_parent(taxi);
  player->CarObj = taxi;
  player->drivering = true;
  SceneObject* fare = world.create_object("Fare");
  fare->set_parent(seat);
  chair->Sarneshin = fare;
  frames(20);
  EXPECT_EQ(broken("one_per_seat"), 0) << first("one_per_seat");
}

// ---- calls_by_name_resolved --------------------------------------------------------------

TEST_F(Watch, EachRiseOfTheUnresolvedCallsByNameIsCountedWithTheLatestWarning) {
  frames(2);
  EXPECT_EQ(broken("calls_by_name_resolved"), 0) << "no metric: nothing failed";
  // The metric now exists with the value 0; its appearance alone is no rise.
  world.metrics().set(app::kCallsByNameMetric, 0);
  frames(2);
  EXPECT_EQ(broken("calls_by_name_resolved"), 0);
  // The warning and the rise fall in the same frame, which lets the rule use the warning's text
  // for its violation.
  engine::log::warn("call by name: AI_PoliceCar has no method SetTarget");
  world.metrics().add(app::kCallsByNameMetric, 1);
  frames(1);
  EXPECT_EQ(broken("calls_by_name_resolved"), 1);
  // The leading ": " comes from first(), as this violation has no object. The text is the warning
  // without its "call by name: " prefix.
  EXPECT_EQ(first("calls_by_name_resolved"), ": AI_PoliceCar has no method SetTarget");
  frames(30);
  EXPECT_EQ(broken("calls_by_name_resolved"), 1) << "the count stood still";
  // A rise of 2 within one frame adds 2, so the total goes from 1 to 3: the rule follows the
  // amount, not the number of frames with a rise.
  world.metrics().add(app::kCallsByNameMetric, 2);
  frames(1);
  EXPECT_EQ(broken("calls_by_name_resolved"), 3);
}

// ---- warnings_not_repeated ---------------------------------------------------------------

TEST_F(Watch, AWarningPrintedMoreThanThreeTimesCountsEachTimeBeyondTheThird) {
  struct Case {
    int times;
    int counted;
  };
  int total = 0;
  int n = 0;
  for (const Case& c : {Case{1, 0}, Case{3, 0}, Case{4, 1}, Case{6, 3}}) {
    // The running number makes the line differ for each case, so repeats from one case do not
    // carry over into the next.
    const std::string line = "scene unload: \"Part_" + std::to_string(n++) + "\" is not loaded";
    for (int i = 0; i < c.times; ++i) {
      engine::log::warn(line);
      frames(1);
    }
    // Only prints beyond the third count: 4 prints add 1 and 6 add 3, which brings the total to 4
    // after the loop.
    total += c.counted;
    EXPECT_EQ(broken("warnings_not_repeated"), total) << c.times << " times";
  }
  for (int i = 0; i < 10; ++i) engine::log::info("the city streams in");  // information is fine
  // Warnings that differ only in their number are separate lines, each printed once, so none of
  // them is a repeat.
  for (int i = 0; i < 10; ++i) engine::log::warn("a warning numbered " + std::to_string(i));
  frames(1);
  EXPECT_EQ(broken("warnings_not_repeated"), total);
  for (int i = 0; i < 4; ++i) engine::log::error("report: cannot write r.json");
  frames(1);
  EXPECT_EQ(broken("warnings_not_repeated"), total + 1) << "errors count as warnings";
}

TEST_F(Watch, LinesWrittenAfterTheLastFrameAreReadWhenTheRunEnds) {
  frames(1);
  // No frame follows these lines, so the count stays at 0 until finish() reads them. Five prints
  // then give the two beyond the third.
  for (int i = 0; i < 5; ++i) engine::log::warn("settings: the store is busy");
  EXPECT_EQ(broken("warnings_not_repeated"), 0);
  watch->finish(world);
  EXPECT_EQ(broken("warnings_not_repeated"), 2);
}

// ---- the report ----------------------------------------------------------------------------

TEST_F(Watch, ThePlayerLeftInTheCanalIsCountedOnceEachTimeAndARescueInTimeIsNot) {
  game::Player* p = the_player({50, 0, 20});
  SceneObject& o = p->object();
  struct Stay {
    Vec3 at;
    float seconds;
    int counted;
  };
  // The limit is 8 s in the canal's water: 6 s passes and 9 s counts once. Depth alone does not
  // decide it: -9.5 counts and -5 does not, so the surface lies between them. At z 20 the player
  // is outside the canal, which starts at z 40.
  const Stay stays[] = {{{50, -11, 50}, 6, 0},    // put back in time
                        {{50, -11, 50}, 9, 1},    // left there
                        {{50, -9.5f, 50}, 9, 1},  // afloat at the surface
                        {{50, -11, 20}, 9, 0},    // beside the canal, however low
                        {{50, -5, 50}, 9, 0}};    // above the water
  for (const Stay& s : stays) {
    const int before = broken("out_of_the_water");
    o.set_position(s.at);
    seconds(s.seconds);
    // Back on dry ground for two frames, so the next stay is a new one with its own time.
    o.set_position({50, 0, 20});
    frames(2);
    EXPECT_EQ(broken("out_of_the_water") - before, s.counted) << s.at.y << " for " << s.seconds;
  }
  EXPECT_NE(first("out_of_the_water").find("still in the canal after 8 s"), std::string::npos);
}

TEST_F(Watch, APooledLampLightOnByDayOrAwayFromItsLampAtNightIsCountedOnce) {
  SceneObject* sun_obj = world.create_object("DirectionalLight");
  sun_obj->set_tag("Sun");
  auto* sun = sun_obj->add_component<game::SunRotate_Cs>();
  sun->Speed = 0;
  SceneObject* pool_obj = world.create_object("LightPooling");
  pool_obj->set_tag("LightPooling");
  auto* pool = pool_obj->add_component<game::LighingPoolingObj>();
  // The pool has to be known to the sun, whose clock decides between day and night, and the light
  // to the pool.
  sun->LighingPoolingObj_Beton = pool;
  SceneObject* light = pool_obj->add_child("PooledLight_0");
  pool->LightsObjs.push_back(light);
  SceneObject* head_obj = world.create_object("LampPos");
  head_obj->set_position({10, 9, 10});
  auto* head = head_obj->add_component<game::LightPosInfos>();
  sun->SetClock(12, 0);
  frames(120);
  EXPECT_EQ(broken("pooled_lamps_follow_the_clock"), 0) << "by day the pool keeps its light out";
  light->set_active(true);  // a light left on in daylight
  // Two seconds with the light on by day still count once.
  frames(120);
  EXPECT_EQ(broken("pooled_lamps_follow_the_clock"), 1);
  // Put out before the clock goes to night, so the daytime fault is over and the night part starts
  // from a count of 1.
  light->set_active(false);
  EXPECT_NE(first("pooled_lamps_follow_the_clock").find("by day"), std::string::npos);

  sun->SetClock(22, 0);
  // The lamp head is told by hand that it is in view. After that the pooled light may be on, as
  // long as it stands at the lamp's place, (10, 9, 10).
  head->on_became_visible();
  frames(120);
  EXPECT_EQ(broken("pooled_lamps_follow_the_clock"), 1) << "at night it stands on the lamp";
  // The lamp stays at (10, 9, 10), so the light is now 40 m off along both x and z and counts as a
  // second fault.
  light->set_position({50, 9, 50});  // moved off its lamp
  frames(120);
  EXPECT_EQ(broken("pooled_lamps_follow_the_clock"), 2);
}

TEST_F(Watch, TheReportNamesEveryRuleWithItsCountAndFirstOccurrence) {
  engine::RigidBody* b = body("Rocket", {50, 1, 50});
  frames(1);
  b->set_velocity({0, 200, 0});
  // The speed is set after frame 1, so the fault is seen in frame 2, the number that the report
  // and the summary both give.
  frames(1);
  const nlohmann::json r = watch->report();
  EXPECT_EQ(r["violations"], 1);
  for (const char* name :
       {"finite_state", "body_speed", "in_world", "out_of_the_water", "scene_once",
        "camera_outside_buildings", "parked_cars_stay", "traffic_moves", "one_per_seat",
        "calls_by_name_resolved", "warnings_not_repeated"})
    EXPECT_TRUE(r["rules"].contains(name)) << name;
  const auto& speed = r["rules"]["body_speed"];
  EXPECT_EQ(speed["violations"], 1);
  EXPECT_EQ(speed["first"]["frame"], world.time().frame_count);
  EXPECT_EQ(speed["first"]["object"], "Rocket");
  EXPECT_EQ(speed["first"]["text"], "a body moving at 200 m/s");
  // A rule with no violation is still listed, with null as its first occurrence, so a reader of
  // the report must allow for null.
  EXPECT_TRUE(r["rules"]["in_world"]["first"].is_null());
  // The summary names just the broken rule, unlike the report, and uses the singular for a count
  // of one.
  EXPECT_EQ(watch->summary(),
            "1 violation: body_speed 1 (first at frame 2, Rocket: a body moving at 200 m/s)");
}

}  // namespace
