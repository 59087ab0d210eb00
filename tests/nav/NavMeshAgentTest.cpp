/*
 * Builds navigation meshes from box colliders and checks that agents walk on them around
 * obstacles, stop near their goals and cope with being moved, disabled or made too early. NavWorld
 * installs physics and navigation and lays out the ground and wall, but leaves building the mesh
 * to the test, since some need to add colliders or agents first. An agent joins the mesh during a
 * world tick, so tests tick once before asking whether it is on it. The walk helper then drives
 * time until arrival and watches for the wall on the way.
 */
#include "engine/nav/NavMeshAgent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using engine::NavMeshAgent;
using engine::NavMeshSystem;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Drops the height, so an agent resting slightly above or below the goal's y is not counted as
// further away.
float flat_distance(Vec3 a, Vec3 b) {
  return glm::length(Vec3(a.x - b.x, 0, a.z - b.z));
}

// A 30 m square of ground with a 6 m wide wall across the middle.
class NavWorld : public ::testing::Test {
 protected:
  NavWorld() {
    engine::install_physics(world);
    nav = engine::install_navigation(world);
    // The ground's top lies at y = 0 and spans -15 to 15 in x and z. The wall covers x from -3 to
    // 3, z from -0.5 to 0.5 and y from 0 to 2; the numbers in walk() and the tests depend on this
    // layout.
    ground = box("Ground", {0, -0.5f, 0}, {30, 1, 30});
    box("Wall", {0, 1, 0}, {6, 2, 1});
  }
  SceneObject* box(const char* name, Vec3 at, Vec3 size) {
    SceneObject* o = world.create_object(name);
    o->set_position(at);
    o->add_component<engine::BoxCollider>()->set_size(size);
    return o;
  }
  NavMeshAgent* agent(Vec3 at) {
    SceneObject* o = world.create_object("Walker");
    o->set_position(at);
    return o->add_component<NavMeshAgent>();
  }
  // Runs until the agent arrives (or `limit` seconds), failing if it ever stands in the wall.
  bool walk(NavMeshAgent* a, float limit, float* widest = nullptr) {
    // Ticks first and asks for arrival afterwards, so an arrival left over from before the call is
    // not taken without one more update. The caller starts widest at a low value, as it is only
    // ever raised to the largest distance from x = 0.
    for (float t = 0; t < limit; t += 1.0f / 60) {
      world.tick(1.0f / 60);
      Vec3 p = a->object().position();
      EXPECT_FALSE(std::abs(p.x) < 3 && std::abs(p.z) < 0.5f) << "inside the wall at " << t;
      if (widest) *widest = std::max(*widest, std::abs(p.x));
      if (a->has_arrived()) return true;
    }
    return false;
  }

  engine::World world;
  NavMeshSystem* nav = nullptr;
  SceneObject* ground = nullptr;
};

struct ArrivalCase {
  const char* name;
  float stopping_distance;  // metres
  float speed;              // m/s
};

class NavArrival : public NavWorld, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(NavArrival, AgentWalksRoundTheWallAndStopsWithinItsStoppingDistance) {
  const ArrivalCase& c = GetParam();
  ASSERT_TRUE(nav->build(world));
  // Starting at x = 0.5 makes the wall's +x end nearer, 2.5 m away against 3.5 m. Start and goal
  // share the same x, so a straight walk would run through the wall.
  NavMeshAgent* a = agent({0.5f, 0, -6});
  a->stopping_distance = c.stopping_distance;
  a->speed = c.speed;
  world.tick(1.0f / 60);  // joins the crowd
  ASSERT_TRUE(a->is_on_navmesh());
  Vec3 goal(0.5f, 0, 6);
  EXPECT_TRUE(a->set_destination(goal));
  float widest = 0;
  // The way round is about 13 m, or 6.5 s at the slowest case's 2 m/s, so 30 s is reached only by
  // an agent that is stuck.
  ASSERT_TRUE(walk(a, 30, &widest));
  EXPECT_GT(widest, 3) << "it went round the end of the wall";
  EXPECT_LE(flat_distance(a->object().position(), goal), c.stopping_distance + 0.05f);
  // Once arrived it stays arrived and slows to a stop.
  world.simulate(2.0f);
  EXPECT_TRUE(a->has_arrived());
  EXPECT_LE(flat_distance(a->object().position(), goal), c.stopping_distance + 0.05f);
  EXPECT_LT(glm::length(a->velocity()), 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Nav, NavArrival,
                         ::testing::Values(ArrivalCase{"close", 0.1f, 3.5f},
                                           ArrivalCase{"half_metre", 0.5f, 2},
                                           ArrivalCase{"far_stop_fast", 1.5f, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavWorld, ChangingTheDestinationPlansTheWalkAgain) {
  ASSERT_TRUE(nav->build(world));
  NavMeshAgent* a = agent({0, 0, -6});
  a->stopping_distance = 0.3f;
  world.tick(1.0f / 60);
  a->set_destination({0, 0, 6});
  world.simulate(1.0f);
  Vec3 second(-10, 0, -10);
  // The new goal lies on the near side, away from the wall, so an agent still following the first
  // path would end more than 0.35 m from it.
  a->set_destination(second);
  ASSERT_TRUE(walk(a, 30));
  EXPECT_LE(flat_distance(a->object().position(), second), 0.35f);
}

TEST_F(NavWorld, PathQueriesGoRoundTheWall) {
  ASSERT_TRUE(nav->build(world));
  EXPECT_GT(nav->polygon_count(), 0);
  std::vector<Vec3> path = nav->find_path({0, 0, -6}, {0, 0, 6});
  // A straight line has two points; at least one more is needed to bend round the wall.
  ASSERT_GE(path.size(), 3u);
  EXPECT_LT(flat_distance(path.front(), {0, 0, -6}), 0.1f);
  EXPECT_LT(flat_distance(path.back(), {0, 0, 6}), 0.1f);
  bool round = std::any_of(path.begin(), path.end(), [](Vec3 p) { return std::abs(p.x) > 3; });
  EXPECT_TRUE(round);
  // The wall's top is no floor to stand on for an agent this tall in this little room.
  auto on_wall = nav->nearest_point({0, 2, 0}, {0.2f, 0.2f, 0.2f});
  EXPECT_FALSE(on_wall.has_value());
}

TEST_F(NavWorld, AnAgentMadeBeforeTheMeshJoinsItWhenItIsBuilt) {
  NavMeshAgent* a = agent({5, 0, -5});
  // The call returns false, yet the agent remembers the goal: it is not given again after the
  // build, and the walk below must still reach it.
  EXPECT_FALSE(a->set_destination({5, 0, 5})) << "no mesh yet";
  world.simulate(0.5f);
  EXPECT_FALSE(a->is_on_navmesh());
  ASSERT_TRUE(nav->build(world));
  ASSERT_TRUE(walk(a, 20));
  EXPECT_LE(flat_distance(a->object().position(), {5, 0, 5}), a->stopping_distance + 0.05f);
}

TEST_F(NavWorld, MovedByHandTheAgentCarriesOnFromWhereItWasPut) {
  ASSERT_TRUE(nav->build(world));
  NavMeshAgent* a = agent({-8, 0, -8});
  world.tick(1.0f / 60);
  a->set_destination({-8, 0, 8});
  world.simulate(1.0f);
  // No new destination is set after the move. The agent has to accept the new place, not snap back
  // to its old one, and plan again from there to the goal 16 m away.
  a->object().set_position({8, 0, 8});
  ASSERT_TRUE(walk(a, 20));
  EXPECT_LE(flat_distance(a->object().position(), {-8, 0, 8}), a->stopping_distance + 0.05f);
}

TEST_F(NavWorld, ADisabledAgentStandsStill) {
  ASSERT_TRUE(nav->build(world));
  NavMeshAgent* a = agent({-8, 0, -8});
  world.tick(1.0f / 60);
  a->set_destination({8, 0, -8});
  world.simulate(0.5f);
  a->set_enabled(false);
  Vec3 held = a->object().position();
  world.simulate(1.0f);
  EXPECT_LT(glm::length(a->object().position() - held), 1e-4f);
  // Disabling takes the agent off the mesh; enabling it again puts it back with the same
  // destination.
  EXPECT_FALSE(a->is_on_navmesh());
  a->set_enabled(true);  // keeps its wish and goes on
  ASSERT_TRUE(walk(a, 20));
}

TEST_F(NavWorld, BodiesAndTriggersAreNotGround) {
  // A crate with a body and a trigger zone do not shape the mesh: only the wall does.
  SceneObject* crate = box("Crate", {8, 0.5f, 8}, {2, 1, 2});
  crate->add_component<engine::RigidBody>();
  box("Zone", {-8, 1, 8}, {3, 2, 3})->get_component<engine::BoxCollider>()->set_trigger(true);
  ASSERT_TRUE(nav->build(world));
  // The small range matters: if the crate shaped the mesh, the ground beneath it would be gone and
  // its top, 1 m up, would be out of reach, so nothing would be found.
  EXPECT_TRUE(nav->nearest_point({8, 0, 8}, {0.1f, 0.3f, 0.1f}).has_value());
  EXPECT_TRUE(nav->nearest_point({-8, 0, 8}, {0.1f, 0.3f, 0.1f}).has_value());
}

TEST(NavMesh, MarkedSourcesLimitTheMeshToThemselves) {
  engine::World world;
  engine::install_physics(world);
  auto* nav = engine::install_navigation(world);
  for (float x : {-20.0f, 20.0f}) {
    SceneObject* pad = world.create_object(x < 0 ? "West" : "East");
    pad->set_position({x, -0.5f, 0});
    pad->add_component<engine::BoxCollider>()->set_size({10, 1, 10});
    // One marked object is enough to leave out all unmarked ones. The East pad has the same
    // collider and would be walkable without the mark on West.
    if (x < 0) pad->add_component<engine::NavMeshSource>();
  }
  ASSERT_TRUE(nav->build(world));
  EXPECT_TRUE(nav->nearest_point({-20, 0, 0}).has_value());
  EXPECT_FALSE(nav->nearest_point({20, 0, 0}).has_value());
}

TEST(NavMesh, NothingToWalkOnIsReportedAndAgentsWait) {
  engine::World world;
  engine::install_physics(world);
  auto* nav = engine::install_navigation(world);
  engine::LogCapture log;
  EXPECT_FALSE(nav->build(world));
  EXPECT_TRUE(log.contains("navigation"));
  auto* a = world.create_object("Lost")->add_component<NavMeshAgent>();
  a->set_destination({1, 0, 1});
  world.simulate(0.2f);
  EXPECT_FALSE(a->is_on_navmesh());
  // Standing still without a mesh must not count as arrival, or game code waiting for the agent
  // would go on too early.
  EXPECT_FALSE(a->has_arrived());
}

}  // namespace
