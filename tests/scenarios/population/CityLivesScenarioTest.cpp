// The city lives round the player: traffic and pedestrians up to the caps,
// cars on their lanes in the graph's direction, pedestrians on the
// sidewalks; what is left behind parks and comes back only at seen points at
// the edge of the view.
#include <algorithm>
#include <map>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/population/AIHPath.h"
#include "game/population/Path.h"
#include "tests/scenarios/population/PopulationRun.h"

namespace population_scenario {
namespace {

class CityLives : public PopulationRun {
 protected:
  int active_cars() const {
    int n = 0;
    for (auto* c : cars()) n += c->object().active_self();
    return n;
  }
  int active_pedestrians() const {
    int n = 0;
    for (auto* p : pedestrians()) n += p->object().active_self();
    return n;
  }
  // Whether a ray straight down through `o`, triggers included, meets any of its parts.
  bool ray_meets(engine::SceneObject& o) {
    auto* physics = world.system<engine::PhysicsWorld>();
    const engine::Vec3 top = o.position() + engine::Vec3(0, 20, 0);
    for (const auto& hit :
         physics->raycast_all(top, engine::Vec3(0, -1, 0), 40, engine::LayerMask::all(), true))
      if (hit.object && hit.object->root() == o.root()) return true;
    return false;
  }
  static int live_bodies_and_colliders(const engine::SceneObject& o) {
    int n = 0;
    for (auto* b : o.get_components_in_children<engine::RigidBody>(true)) n += b->live();
    for (auto* c : o.get_components_in_children<engine::Collider>(true)) n += c->live();
    return n;
  }
};

TEST_F(CityLives, AfterTwentySecondsOfWalkingThereAreSevenCarsAndSevenPedestriansNoMore) {
  start(7);
  script("+1 joystick MoveJoy 0 1");
  for (int f = 0; f < 20 * 60; ++f) {
    world.tick(options.frame_seconds);
    ASSERT_LE(manager->AllCarsInCity.size(), 7u) << "frame " << f;
    ASSERT_LE(manager->AllPepolInCity.size(), 7u) << "frame " << f;
  }
  EXPECT_EQ(cars().size(), 7u);
  EXPECT_EQ(pedestrians().size(), 7u);
  EXPECT_EQ(manager->AllCarDrivers.size(), 7u) << "the driver pool matches the traffic cap";
  for (auto* c : cars()) {
    // A woken car keeps its parked slot until a camera sees it and may be placed again;
    // the lane rule is about the cars on show.
    if (!c->object().active_self() || !c->visible) continue;
    ASSERT_TRUE(c->NextPath) << c->object().name();
    EXPECT_TRUE(c->NextPath->get_component<game::Path>()) << "drives toward a road point";
    engine::Vec3 to = c->NextPath->position() - c->object().position();
    to.y = 0;
    if (glm::length(to) > 3) {
      EXPECT_GT(glm::dot(glm::normalize(to), c->object().forward()), 0.3f)
          << c->object().name() << " faces the way the graph goes; at " << c->object().position().x
          << "," << c->object().position().z << " next " << c->NextPath->name() << " at "
          << c->NextPath->position().x << "," << c->NextPath->position().z << " speed " << c->Speed;
    }
    EXPECT_NEAR(c->object().position().y, 0, 0.6f) << "on the street";
  }
  for (auto* p : pedestrians()) {
    if (!p->object().active_self()) continue;
    EXPECT_NEAR(p->object().position().y, 0, 0.3f) << "on the sidewalk level";
    if (p->NextPath) {
      EXPECT_TRUE(p->NextPath->get_component<game::AIHPath>());
    }
  }
}

TEST_F(CityLives, CarsKeepToTheirLaneChainAndSlowAtTurnPoints) {
  start(7);
  std::map<const engine::SceneObject*, float> slowest;
  bool any_turn_speed = false;
  for (int f = 0; f < 15 * 60; ++f) {
    world.tick(options.frame_seconds);
    for (auto* c : cars()) {
      if (!c->object().active_self() || !c->NextPath) continue;
      auto* next = c->NextPath->get_component<game::Path>();
      ASSERT_NE(next, nullptr);
      // Only ordinary cars here: never sent onto a big-vehicle point.
      EXPECT_FALSE(next->BigPath) << c->object().name();
      if (c->Speed <= 6.01f && c->Speed >= 5.99f) any_turn_speed = true;
    }
  }
  EXPECT_TRUE(any_turn_speed) << "some car took a turn at the turn speed";
}

TEST_F(CityLives, ACarBrakesForAPedestrianOnItsLaneAndStartlesThem) {
  start(7);
  simulate(2);
  game::CarAiBasic* car = nullptr;
  for (auto* c : cars())
    if (c->object().active_self() && c->visible && !c->brakeing && c->Dis < 80) car = c;
  ASSERT_NE(car, nullptr);
  game::AIPepolCity* walker = nullptr;
  for (auto* p : pedestrians())
    if (p->object().active_self()) walker = p;
  ASSERT_NE(walker, nullptr);
  // Put the pedestrian on the lane ahead of the car, facing it.
  engine::Vec3 ahead = car->object().position() + car->object().forward() * 12.0f;
  ahead.y = 0;
  walker->object().set_position(ahead);
  walker->object().set_rotation(engine::look_rotation(-car->object().forward()));
  walker->NextPath.reset();
  float closest = 1e9f;
  bool frightened = false, braked = false;
  for (int f = 0; f < 4 * 60; ++f) {
    world.tick(options.frame_seconds);
    closest = std::min(closest, engine::distance(car->object().position(), ahead));
    frightened = frightened || walker->Farar || walker->GetTarget;
    braked = braked || car->brakeing;
  }
  EXPECT_TRUE(frightened) << "the car's sensor volume startled the pedestrian; closest " << closest
                          << " brake " << car->brakeing << " walker active "
                          << walker->object().active_self() << " at "
                          << engine::distance(walker->object().position(), ahead)
                          << " from its place, car moved "
                          << engine::distance(car->object().position(), ahead);
  EXPECT_TRUE(braked) << "the car braked for the pedestrian in its sensor volume";
}

TEST_F(CityLives, AfterASecondKillingEveryWalkingPedestrianPanicsAndFlees) {
  start(7);
  simulate(3);
  engine::SceneObject* body = world.create_object("Body");
  body->set_position(player->position() + engine::Vec3(3, 0, 0));
  manager->GetFozolObj = body;
  manager->SelectReactionPepolDead(player);
  manager->SelectReactionPepolDead(player);
  int walking = 0;
  for (const auto& r : manager->Pepolactives)
    if (auto* p = r ? r->get_component<game::AIPepolCity>() : nullptr) {
      ++walking;
      EXPECT_TRUE(p->Vahshat);
      EXPECT_EQ(p->TargetFararObj.get(), player);
    }
  EXPECT_GT(walking, 0);
  simulate(2);
  for (const auto& r : manager->Pepolactives) {
    if (auto* p = r ? r->get_component<game::AIPepolCity>() : nullptr) {
      EXPECT_GT(p->anim()->get_float("WalkSpeed"), 0.6f) << "running";
    }
  }
}

TEST_F(CityLives, MovingFiveHundredMetresParksWhatIsLeftBehindAndBringsItBackAtTheEdgeOfView) {
  start(7);
  simulate(2);
  std::map<const engine::SceneObject*, bool> was_active;
  for (auto* c : cars()) was_active[&c->object()] = c->object().active_self();
  int parked = 0, woken = 0;
  // 500 m through the city in 20 m steps: up the avenue, then along a cross street,
  // so the way stays among the streets whatever the spawn point.
  const engine::Vec3 from = player->position();
  const engine::Vec3 first(0, 0, from.z < 240 ? 1.0f : -1.0f);
  const engine::Vec3 second(from.x < 240 ? 1.0f : -1.0f, 0, 0);
  for (int step = 1; step <= 25; ++step) {
    const int along_first = std::min(step, 12);
    player->set_position(from + first * (20.0f * along_first) +
                         second * (20.0f * static_cast<float>(step - along_first)));
    for (int f = 0; f < 30; ++f) {
      // The manager places what it wakes by the camera as it stands during the frame: the
      // rig swings after the player's jump in the same frame, so either end may be the one.
      const engine::Vec3 cam_before = camera_position();
      world.tick(options.frame_seconds);
      ASSERT_LE(manager->AllCarsInCity.size(), 7u);
      ASSERT_LE(manager->AllPepolInCity.size(), 7u);
      const engine::Vec3 cam = camera_position();
      for (auto* c : cars()) {
        engine::SceneObject* o = &c->object();
        bool now = o->active_self();
        auto it = was_active.find(o);
        if (it == was_active.end()) {
          EXPECT_GT(engine::distance(o->position(), cam), 99.0f)
              << "a new car appears beyond 100 m";
        } else if (!it->second && now) {
          ++woken;
          auto in_band = [&](engine::Vec3 c) {
            const float d = engine::distance(o->position(), c);
            return d > 79.0f && d < 101.0f;
          };
          EXPECT_TRUE(in_band(cam_before) || in_band(cam))
              << engine::distance(o->position(), cam_before) << " m, then "
              << engine::distance(o->position(), cam) << " m from the camera";
        } else if (it->second && !now) {
          ++parked;
          EXPECT_GT(c->Dis, c->MaxDis) << "parked only beyond its distance";
          EXPECT_FALSE(c->visible) << "and out of sight";
        }
        was_active[o] = now;
      }
    }
  }
  EXPECT_GT(parked, 0) << "cars left behind parked";
  EXPECT_GT(woken, 0) << "and came back ahead";
  EXPECT_EQ(cars().size(), 7u);
}

TEST_F(CityLives, ParkedCarsAndPedestriansLeaveThePhysicsAndWalkersBonesStayOutOfIt) {
  start(7);
  simulate(2);
  // A driving car is found by a ray through it; a walking pedestrian's limbs have no body.
  int driving = 0;
  for (auto* c : cars())
    if (c->object().active_self() && !c->Driver) driving += ray_meets(c->object());
  EXPECT_GT(driving, 0) << "driving cars are in the physics";
  int walkers = 0;
  for (auto* p : pedestrians()) {
    if (!p->object().active_self()) continue;
    ++walkers;
    for (auto* b : p->object().get_components_in_children<engine::RigidBody>(true))
      EXPECT_FALSE(b->live()) << "a walking pedestrian's bone " << b->object().name();
  }
  EXPECT_GT(walkers, 0);

  // Run away until what was left behind parks.
  const engine::Vec3 from = player->position();
  int parked_cars = 0, parked_people = 0;
  for (int step = 1; step <= 25 && (parked_cars == 0 || parked_people == 0); ++step) {
    player->set_position(from + engine::Vec3(0, 0, -20.0f * step));
    simulate(0.5f);
    parked_cars = parked_people = 0;
    for (auto* c : cars()) {
      if (c->object().active_self()) continue;
      ++parked_cars;
      EXPECT_EQ(live_bodies_and_colliders(c->object()), 0) << c->object().name();
      EXPECT_FALSE(ray_meets(c->object())) << "a parked car is not found by a ray";
    }
    for (auto* p : pedestrians()) {
      if (p->object().active_self()) continue;
      ++parked_people;
      EXPECT_EQ(live_bodies_and_colliders(p->object()), 0) << p->object().name();
      EXPECT_FALSE(ray_meets(p->object())) << "a parked pedestrian is not found by a ray";
    }
  }
  EXPECT_GT(parked_cars, 0);
  EXPECT_GT(parked_people, 0);
}

}  // namespace
}  // namespace population_scenario
