// Taking a car out of the traffic, and what its driver does once out: the
// player taps a traffic car held up by a crate on its lane, pulls the driver
// out and drives away; a hard crash into a traffic car brings its driver out
// to react. The player acts through taps and the driving panel's buttons only.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/Player.h"
#include "game/population/AIDeriverPoints.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarDoorsInfo.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/Placing.h"
#include "tests/scenarios/population/PopulationRun.h"

namespace population_scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

using scenario::flat_distance;
using scenario::state_of;

class TrafficCarScenario : public PopulationRun {
 protected:
  void begin(uint64_t seed) {
    start(7);
    simulate(4);  // the start grace and the city coming in
    me = player->get_component<game::Player>();
    ASSERT_NE(me, nullptr);
    SceneObject* rig = world.find_with_tag("Cam");
    camera = rig ? rig->get_component<game::FreeCameraPlayer>() : nullptr;
    ASSERT_NE(camera, nullptr);
    SceneObject* cars_obj = world.find_with_tag("CarsController");
    model = cars_obj ? cars_obj->get_component<game::CarController>() : nullptr;
    ASSERT_NE(model, nullptr);
    // A seat that finds the driver pool empty takes back a driver who has got out, wherever
    // he stands. A few spare drivers in the pool keep the one we watch on the street.
    const int cap = manager->MaxCar;
    manager->MaxCar = cap + 4;
    manager->PopulationDrivers();
    manager->MaxCar = cap;
    world.random().reseed(seed);
  }

  static game::AIPepolCity* seated_driver(game::CarAiBasic* c) {
    SceneObject* d = c->Driver.get();
    auto* pep = d ? d->get_component<game::AIPepolCity>() : nullptr;
    return pep && pep->CarDrivering && d->is_child_of(&c->object()) ? pep : nullptr;
  }

  // Whether the street along `dir` from the car is free of scenery for `metres`.
  bool street_clear(game::CarAiBasic* c, Vec3 dir, float metres) {
    auto* physics = world.system<engine::PhysicsWorld>();
    const Vec3 from = c->object().position() + Vec3(0, 1, 0);
    for (const auto& hit : physics->raycast_all(from, dir, metres)) {
      SceneObject* root = hit.object ? hit.object->root() : nullptr;
      if (!root || root == &c->object()) continue;
      if (hit.body || root->compare_tag("Player") || root->compare_tag("Pepol_AI")) continue;
      return false;
    }
    return true;
  }

  // Whether no other traffic stands in the car's lane along `dir` within `metres`.
  bool lane_free(game::CarAiBasic* c, Vec3 dir, float metres) {
    for (auto* other : world.find_components<game::CarAiBasic>()) {
      if (other == c || !other->object().active_in_hierarchy()) continue;
      const Vec3 rel = other->object().position() - c->object().position();
      const float along = glm::dot(rel, dir);
      if (along > 0 && along < metres && std::abs(glm::dot(rel, c->object().right())) < 3)
        return false;
    }
    return true;
  }

  // A traffic car near the player with its driver at the wheel, cruising on a
  // straight stretch: it kept its heading for two seconds, and its lane is free
  // of scenery and traffic `ahead` metres in front and `behind` metres behind.
  game::CarAiBasic* cruising_car(float ahead, float behind) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      std::vector<std::pair<game::CarAiBasic*, Vec3>> before;
      for (auto* c : cars())
        if (c->object().active_self() && c->visible && !c->BigCar && !c->Crashed &&
            seated_driver(c))
          before.emplace_back(c, c->object().position());
      simulate(2);
      game::CarAiBasic* best = nullptr;
      float best_d = 1e9f;
      for (auto [c, was] : before) {
        if (c->object().destroying() || !c->object().active_self() || !c->visible || c->Crashed ||
            c->brakeing || !seated_driver(c))
          continue;
        Vec3 moved = c->object().position() - was;
        moved.y = 0;
        const Vec3 fwd = c->object().forward();
        if (glm::length(moved) < 12 || glm::dot(glm::normalize(moved), fwd) < 0.995f) continue;
        const float d = flat_distance(c->object().position(), player->position());
        if (d > 70 || !street_clear(c, fwd, ahead) || !street_clear(c, -fwd, behind) ||
            !lane_free(c, fwd, ahead) || !lane_free(c, -fwd, behind))
          continue;
        if (d < best_d) best_d = d, best = c;
      }
      if (best) return best;
    }
    return nullptr;
  }

  // A crate on the lane ahead of the car: its front sensor finds it and the car stops short.
  SceneObject* block_lane_ahead(game::CarAiBasic* c) {
    SceneObject& o = c->object();
    SceneObject* crate = world.create_object("Crate");
    crate->set_tag("CollObj");
    crate->set_position_and_rotation(o.position() + o.forward() * 9.5f + Vec3(0, 0.75f, 0),
                                     o.rotation());
    crate->add_component<engine::BoxCollider>()->set_size({2.5f, 1.5f, 1});
    return crate;
  }

  // The player stands `metres` out of the car's left side, facing it.
  void stand_left_of(SceneObject& car, float metres) {
    scenario::stand_left_of(*player, car, metres);
    simulate(1.5f);  // the camera swings round behind
  }

  // Taps the car on the screen and accepts.
  void tap_and_accept(SceneObject& car) {
    ASSERT_TRUE(camera->Cm);
    const Vec3 px = camera->Cm->world_to_screen_point(car.position() + Vec3(0, 0.9f, 0));
    const std::string at =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at);
    simulate(0.1f);
    ASSERT_TRUE(me->RequastEnterCar) << "the tap reached the car";
    ASSERT_EQ(me->CarObj.get(), &car);
    script("+1 click SetAcceptEnterCarBtn");
    simulate(0.1f);
    ASSERT_TRUE(me->GoinToCar);
  }

  // A driver who got out is a pedestrian on the street beside its car: out of the
  // seat and the car's hierarchy, on its own feet at street level, outside the body.
  void expect_on_foot_beside(game::AIPepolCity* pep, SceneObject& car) {
    SceneObject& d = pep->object();
    EXPECT_TRUE(pep->ExitOfCar);
    EXPECT_FALSE(pep->CarDrivering);
    EXPECT_FALSE(pep->CarDrivingObj);
    EXPECT_EQ(pep->LastCarDrivingObj.get(), &car);
    EXPECT_EQ(d.parent(), nullptr);
    EXPECT_FALSE(d.is_child_of(&car));
    ASSERT_TRUE(pep->crc);
    EXPECT_TRUE(pep->crc->enabled()) << "walks on its own capsule again";
    EXPECT_TRUE(pep->crc->is_grounded());
    EXPECT_NEAR(d.position().y, 0, 0.15f) << "on the street, neither under it nor in the air";
    auto* info = car.get_component<game::CarsInfoController>();
    auto* body =
        info && info->ColliderAI ? info->ColliderAI->get_component<engine::BoxCollider>() : nullptr;
    ASSERT_NE(body, nullptr);
    const Vec3 local = car.inverse_transform_point(d.position());
    const bool outside =
        std::abs(local.x) > body->size().x * 0.5f || std::abs(local.z) > body->size().z * 0.5f;
    EXPECT_TRUE(outside) << "not inside the car: " << local.x << ", " << local.z;
    EXPECT_LT(flat_distance(d.position(), car.position()), 6.0f) << "beside it";
  }

  game::Player* me = nullptr;
  game::FreeCameraPlayer* camera = nullptr;
  game::CarController* model = nullptr;
};

// ---- Taking a car out of the traffic -------------------------------------------------------

class TrafficTheft : public TrafficCarScenario {};

TEST_F(TrafficTheft, TheDriverIsPulledOutOntoTheStreetAndThePlayerDrivesTheCarAway) {
  begin(1);
  game::CarAiBasic* ai = cruising_car(70, 0);
  ASSERT_NE(ai, nullptr) << "a traffic car cruising on a straight street";
  SceneObject& car = ai->object();
  auto* info = car.get_component<game::CarsInfoController>();
  ASSERT_NE(info, nullptr);
  game::AIPepolCity* driver = seated_driver(ai);
  SceneObject& d = driver->object();
  auto* seat = ai->PointDriver ? ai->PointDriver->get_component<game::AIDeriverPoints>() : nullptr;
  ASSERT_NE(seat, nullptr);

  SceneObject* crate = block_lane_ahead(ai);
  ASSERT_TRUE(run_until(5, [&] { return ai->stopMove; })) << "the car stops for the crate";
  stand_left_of(car, 4);
  const Vec3 held = car.position();
  tap_and_accept(car);
  EXPECT_TRUE(ai->SelectPlayer) << "the player's choice holds the car";
  world.destroy(crate);  // the lane is free again: only the player holds the car now

  bool pulled_out = false, door_open_while_pulled = false;
  float car_moved = engine::distance(car.position(), held);
  ASSERT_TRUE(run_until(20, [&] {
    if (state_of(d) == "PulledOut_L") {
      pulled_out = true;
      if (auto* hinge = me->CardoorMainBon ? me->CardoorMainBon->get_component<game::CarDoorsInfo>()
                                           : nullptr)
        door_open_while_pulled = door_open_while_pulled || hinge->OpeningDoor || hinge->OpenDoor;
    }
    if (car.get_component<game::CarAiBasic>())
      car_moved = std::max(car_moved, engine::distance(car.position(), held));
    return me->drivering && me->endingEnterCar;
  })) << "the player sits at the wheel with the door shut";
  EXPECT_LT(car_moved, 0.05f) << "the traffic car held still from the tap until it was taken";
  EXPECT_EQ(me->CarDoor->name(), "Door_FL");
  EXPECT_TRUE(pulled_out) << "the driver was pulled out of the left door";
  EXPECT_TRUE(door_open_while_pulled) << "through the door the player opened";
  EXPECT_TRUE(driver->ExitTheft);
  ASSERT_TRUE(run_until(5, [&] { return driver->ExitOfCar && !d.parent(); }))
      << "the pulled-out driver is out";
  simulate(0.5f);
  expect_on_foot_beside(driver, car);
  EXPECT_FALSE(seat->Driver);
  EXPECT_TRUE(seat->Exit) << "nobody is seated in the player's car";

  // The player drives it; the traffic AI and its lists let it go.
  EXPECT_EQ(car.get_component<game::CarAiBasic>(), nullptr);
  EXPECT_TRUE(car.compare_tag("Car"));
  for (const auto& c : info->ColliderPro) EXPECT_TRUE(c->compare_tag("Car")) << c->name();
  EXPECT_FALSE(game::AiControl::holds(manager->AllCarsInCity, &car));
  EXPECT_FALSE(game::AiControl::holds(manager->CarDeactives, &car));
  EXPECT_TRUE(info->InCar);
  EXPECT_TRUE(model->enabled());
  EXPECT_EQ(model->DriverCar.get(), &car);
  EXPECT_EQ(player->parent(), &car);

  // Robbed with no other party and no damage to look at, the driver stands idle.
  EXPECT_FALSE(driver->TargerAttack);
  EXPECT_EQ(driver->GetAction, "Idle");
  const Vec3 stood = d.position();
  simulate(1.5f);
  EXPECT_EQ(state_of(d), "Idle");
  EXPECT_LT(flat_distance(d.position(), stood), 0.3f) << "stays where it was pulled out";

  // Squared to its street first: the stolen car can stand a few degrees off its lane,
  // and 50 m of gas with the wheel straight would then end at the kerb.
  const float street = std::round(car.euler().y / 90) * 90;
  car.set_rotation(engine::quat_from_euler({0, street, 0}));
  simulate(0.2f);
  const Vec3 from = car.position();
  script("+1 press BtnGas");
  EXPECT_TRUE(run_until(12, [&] { return flat_distance(car.position(), from) > 50; }))
      << "the player drives the car 50 m; it went " << flat_distance(car.position(), from);
  EXPECT_EQ(player->parent(), &car);
  EXPECT_EQ(d.parent(), nullptr) << "the robbed driver is still on the street";
  EXPECT_NEAR(d.position().y, 0, 0.15f);
}

// ---- A crash into a traffic car -----------------------------------------------------------

enum class Reaction { Fight, WatchHitPoint };
struct CrashCase {
  uint64_t seed;
  Reaction drawn;  // what the driver draws for this run
};

class TrafficCrash : public TrafficCarScenario, public ::testing::WithParamInterface<CrashCase> {
 protected:
  game::CarsInfoController* parked_car_near(Vec3 at) {
    game::CarsInfoController* best = nullptr;
    for (auto* info : world.find_components<game::CarsInfoController>()) {
      if (info->object().get_component<game::CarAiBasic>()) continue;
      const float d = engine::distance(info->object().position(), at);
      if (d < 8 && (!best || d < engine::distance(best->object().position(), at))) best = info;
    }
    return best;
  }

  // Takes the parked car facing a long straight street, once no traffic passes between.
  void take_parked_car() {
    mine = parked_car_near({485, 0, 100});
    ASSERT_NE(mine, nullptr);
    stand_left_of(mine->object(), 5);
    ASSERT_TRUE(run_until(15, [&] {
      for (auto* c : world.find_components<game::CarAiBasic>())
        if (c->object().active_in_hierarchy() &&
            flat_distance(c->object().position(), mine->object().position()) < 25)
          return false;
      return true;
    }));
    tap_and_accept(mine->object());
    ASSERT_TRUE(run_until(20, [&] { return me->drivering && me->endingEnterCar; }));
    simulate(0.5f);
  }

  game::CarsInfoController* mine = nullptr;
};

TEST_P(TrafficCrash, AfterAHardCrashTheStoppedCarsDriverGetsOutAndReacts) {
  begin(GetParam().seed);
  take_parked_car();
  // A car that stops for a crate with its lane behind still free: traffic let through a
  // junction's light can close up behind it first, and then another car is taken.
  game::CarAiBasic* ai = nullptr;
  for (int attempt = 0; attempt < 4 && !ai; ++attempt) {
    game::CarAiBasic* c = cruising_car(0, 40);
    ASSERT_NE(c, nullptr) << "a traffic car cruising on a straight street";
    SceneObject* crate = block_lane_ahead(c);
    ASSERT_TRUE(run_until(5, [&] { return c->stopMove; })) << "the car stops for the crate";
    if (lane_free(c, -c->object().forward(), 40))
      ai = c;
    else
      world.destroy(crate);
  }
  ASSERT_NE(ai, nullptr) << "a stopped traffic car with nobody behind it";
  SceneObject& car = ai->object();
  game::AIPepolCity* driver = seated_driver(ai);
  SceneObject& d = driver->object();

  // The player's car 35 m behind it on its lane, then full gas into its tail.
  SceneObject& my_car = mine->object();
  const Vec3 behind = car.position() - car.forward() * 35.0f;
  my_car.set_position_and_rotation({behind.x, my_car.position().y, behind.z}, car.rotation());
  mine->Rb->set_velocity(Vec3(0));
  mine->Rb->set_angular_velocity(Vec3(0));
  simulate(0.5f);
  ASSERT_FALSE(ai->Crashed);
  script("+1 press BtnGas");
  float impact_kmh = 0;
  ASSERT_TRUE(run_until(10, [&] {
    if (!ai->Crashed) impact_kmh = glm::length(mine->Rb->velocity()) * 3.6f;
    return ai->Crashed;
  })) << "the player's car crashes into the traffic car";
  script("+1 release BtnGas\n+2 press BtnBrake\n+120 release BtnBrake");
  EXPECT_GT(impact_kmh, 30) << "hard, far above the 0.5 m/s a car's knock needs";
  EXPECT_EQ(ai->GetOtherCar.get(), player) << "the player is the other party";
  ASSERT_TRUE(ai->Rb);
  EXPECT_FALSE(ai->Rb->is_kinematic()) << "the wreck is the simulation's";

  // Once the car has stopped, the driver opens its door and gets out.
  float speed_at_exit = -1;
  bool got_out_normally = false, door_opened = false;
  ASSERT_TRUE(run_until(10, [&] {
    if (driver->GetDoorPos && speed_at_exit < 0) speed_at_exit = glm::length(ai->Rb->velocity());
    const std::string s = state_of(d);
    got_out_normally = got_out_normally || s == "ExitDriver_L" || s == "ExitDriver_R";
    for (const auto& hinge : car.get_component<game::CarsInfoController>()->DoorsMainBones)
      if (auto* door = hinge ? hinge->get_component<game::CarDoorsInfo>() : nullptr)
        door_opened = door_opened || door->OpeningDoor || door->OpenDoor;
    return driver->ExitOfCar && !d.parent();
  })) << "the driver gets out";
  EXPECT_GE(speed_at_exit, 0);
  EXPECT_LT(speed_at_exit, 1) << "not before the car has stopped";
  EXPECT_FALSE(driver->ExitTheft);
  EXPECT_TRUE(got_out_normally) << "climbs out by itself";
  EXPECT_TRUE(door_opened) << "opening its door";
  simulate(0.5f);
  expect_on_foot_beside(driver, car);

  switch (GetParam().drawn) {
    case Reaction::Fight:
      EXPECT_EQ(driver->TargerAttack.get(), player) << "takes on the player who hit it";
      break;
    case Reaction::WatchHitPoint: {
      EXPECT_FALSE(driver->TargerAttack);
      ASSERT_EQ(driver->GetAction, "WatchHitPoint");
      ASSERT_TRUE(driver->CarDmgPoint);
      EXPECT_EQ(driver->CarDmgPoint.get(), ai->DriverHitPoint.get());
      EXPECT_TRUE(driver->CarDmgPoint->is_child_of(&car)) << "a spot on the car";
      const Vec3 tail = car.position() - car.forward() * 2.0f;
      EXPECT_LT(flat_distance(driver->CarDmgPoint->position(), tail), 1.5f) << "where it was hit";
      SceneObject& spot = *driver->CarDmgPoint;
      ASSERT_TRUE(run_until(8, [&] {
        return engine::distance(d.position(), spot.position()) <= 2.2f;
      })) << "goes over to the damage";
      // It inspects the damage from there; only a fright (a car going by) breaks it off.
      bool inspected = false, kept_looking = true;
      float farthest = 0;
      run_until(1.5f, [&] {
        inspected = inspected || state_of(d) == "Cherlik_" + std::to_string(driver->rndCherlik);
        if (driver->Farar) return true;
        farthest = std::max(farthest, engine::distance(d.position(), spot.position()));
        kept_looking = kept_looking && driver->anim()->get_int("Cherlik") > 0;
        return false;
      });
      EXPECT_TRUE(inspected) << "plays an inspect animation";
      EXPECT_TRUE(kept_looking) << "and keeps looking while the wreck settles";
      EXPECT_LT(farthest, 2.7f) << "standing at the damage";
      break;
    }
  }
  // Whatever it does, it stays a pedestrian in the street.
  simulate(3);
  EXPECT_EQ(d.parent(), nullptr);
  EXPECT_FALSE(driver->CarDrivering);
  EXPECT_NEAR(d.position().y, 0, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TrafficCrash,
                         // The dents' scatter draws from the same generator as the driver.
                         ::testing::Values(CrashCase{8, Reaction::Fight},
                                           CrashCase{5, Reaction::WatchHitPoint}),
                         [](const ::testing::TestParamInfo<CrashCase>& i) {
                           return "Seed" + std::to_string(i.param.seed) +
                                  (i.param.drawn == Reaction::Fight ? "Fights"
                                                                    : "LooksAtTheDamage");
                         });

}  // namespace
}  // namespace population_scenario
