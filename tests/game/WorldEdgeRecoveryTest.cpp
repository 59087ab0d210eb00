// What leaves the world is brought back or removed: the rules at their edges
// on a small world (one road point, one pool of water, a few bodies).
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "game/environment/WaterPhys.h"
#include "game/environment/WaterSetFloater.h"
#include "game/population/Path.h"
#include "game/utilities/OutOfWorldRecovery.h"
#include "game/utilities/WorldBounds.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using engine::SceneObject;
using engine::Vec3;
namespace bounds = game::world_bounds;

class WorldEdgeTest : public GameFixture {
 protected:
  WorldEdgeTest() {
    SceneObject* floor = world.create_object("Floor");
    // Two units thick with its centre at -1, so the top is at y 0 and a recovered player stands
    // close to that height.
    floor->set_position({0, -1, 0});
    floor->add_component<engine::BoxCollider>()->set_size({400, 2, 400});
    player = world.create_object("Player");
    player->set_tag("Player");
    player->add_component<engine::CharacterController>();
    SceneObject* point = world.create_object("RoadPoint_7");
    // The point hangs 1.5 above the floor, which lets a test tell being put on the ground from
    // being put at the point itself.
    point->set_position({40, 1.5f, 10});
    point->set_rotation(engine::quat_from_euler({0, 90, 0}));
    point->add_component<game::Path>();
    SceneObject* turn = world.create_object("TurnPoint");  // nearer, but never a place to stand
    turn->set_position({5, 1.5f, 5});
    turn->add_component<game::Path>()->MiniPath = true;
  }
  SceneObject* player = nullptr;
};

TEST_F(WorldEdgeTest, ThePlayerOutOfTheWorldIsPutOnTheNearestLanePointOnceWithOneLine) {
  SceneObject* edge = world.create_object("WorldEdge");
  // No collider is added here: the player is judged by his position alone, without entering any
  // volume.
  edge->add_component<game::OutOfWorldRecovery>();
  frame();
  struct Case {
    Vec3 at;
    bool recovered;
  };
  // Just above the floor and just inside the wall he is still in the world.
  const Case cases[] = {{{0, bounds::kFloorY + 0.5f, 0}, false},
                        {{0, bounds::kFloorY - 0.5f, 0}, true},
                        {{bounds::kCity.min_x + 0.5f, 0, 0}, false},
                        {{bounds::kCity.min_x - 0.5f, 0, 0}, true}};
  for (const Case& c : cases) {
    // A new capture for each case, so the expected count is one line per recovery and not a
    // running total.
    engine::LogCapture log;
    player->set_position(c.at);
    frame();
    EXPECT_EQ(log.count("world edge"), c.recovered ? 1 : 0) << c.at.x << ", " << c.at.y;
    if (c.recovered) {
      EXPECT_NEAR(player->position().x, 40, 0.01f);
      EXPECT_NEAR(player->position().z, 10, 0.01f);
      // Close to the floor's top at 0, not the 1.5 of the road point.
      EXPECT_NEAR(player->position().y, 0.1f, 0.05f) << "on the ground under the point";
      EXPECT_TRUE(log.contains("road point \"RoadPoint_7\""));
      // He is back inside the bounds now, so another frame must neither move him nor add a second
      // line.
      frame();
      EXPECT_EQ(log.count("world edge"), 1) << "said once";
    }
  }
}

TEST_F(WorldEdgeTest, ABodyEnteringTheEdgeVolumesIsRemovedWholeAndThePlayersOwnAreNot) {
  SceneObject* edge = world.create_object("WorldEdge");
  edge->set_position({0, -100, 0});
  // With the centre at y -100 this volume fills -125 to -75, far below the floor, so nothing
  // touches it until the test moves it there.
  edge->add_component<engine::BoxCollider>()->set_size({400, 50, 400});
  edge->get_component<engine::BoxCollider>()->set_trigger(true);
  edge->add_component<game::OutOfWorldRecovery>();
  // A figure whose limbs are bodies of their own: the whole figure goes.
  SceneObject* figure = world.create_object("Figure");
  figure->add_component<engine::RigidBody>();
  figure->add_component<engine::BoxCollider>();
  // The arm can enter the volume as a body in its own right, and the removal has to reach up from
  // it to the figure.
  SceneObject* arm = figure->add_child("Arm");
  arm->add_component<engine::RigidBody>();
  arm->add_component<engine::BoxCollider>();
  // Something the player carries falls too: the player is watched, not removed.
  SceneObject* carried = player->add_child("Bag");
  carried->add_component<engine::RigidBody>();
  carried->add_component<engine::BoxCollider>();
  // Both may be destroyed during the test; a Ref can still be asked afterwards, a plain pointer
  // cannot.
  engine::Ref<SceneObject> figure_ref(figure), carried_ref(carried);
  // The bodies spend a frame outside first, so that they enter the volume instead of starting in
  // it.
  frame();
  engine::LogCapture log;
  arm->set_position({0, -100, 0});
  figure->set_position({0, -100, 0});
  carried->set_position({3, -100, 0});
  simulate(0.1f);
  EXPECT_FALSE(figure_ref) << "removed";
  EXPECT_TRUE(carried_ref);
  // Two bodies of the figure went in, but it is reported once, under the name of the whole.
  EXPECT_EQ(log.count("\"Figure\" left the world"), 1);
  // The figure's line is the only one, so the bag was passed over without a word as well.
  EXPECT_EQ(log.count("world edge"), 1);
}

TEST_F(WorldEdgeTest, InTheWaterThePlayerIsPutAtTheExitNearestToWhereHeIsEachTime) {
  SceneObject* water = world.create_object("Water");
  water->set_position({100, -8, 100});
  auto* box = water->add_component<engine::BoxCollider>();
  // Around (100, -8, 100) this fills x 50 to 150, y -15.5 to -0.5 and z 90 to 110. The exits at z
  // 112 are therefore just outside the water.
  box->set_size({100, 15, 20});
  box->set_trigger(true);
  auto* rescue = water->add_component<game::WaterSetFloater>();
  rescue->MaxTimeWateForExit = 3;
  for (float x : {60.0f, 140.0f}) {
    SceneObject* exit = world.create_object("Exit_" + std::to_string(static_cast<int>(x)));
    exit->set_position({x, 0, 112});
    rescue->ExitPointsList.push_back(exit);
  }
  frame();
  // Beside the water nothing happens.
  const Vec3 dry(30, -12, 100);
  // At x 30 he is 20 short of the water's edge, though his height and z would fit.
  player->set_position(dry);
  // Longer than the whole waiting time, so a countdown that ran outside the water would have moved
  // him by now.
  simulate(rescue->MaxTimeWateForExit + 0.5f);
  EXPECT_NEAR(player->position().x, dry.x, 0.01f);
  EXPECT_FALSE(rescue->ActiceForPlayer);
  for (auto [at, exit_x] :
       {std::pair{Vec3(70, -6, 100), 60.0f}, std::pair{Vec3(130, -6, 95), 140.0f}}) {
    // From x 70 the exit at 60 is 10 away along x and the other 70; from x 130 it is the reverse.
    // The second round also shows that the time starts over at each entry.
    player->set_position(at);
    // After 2.9 s he must still be in the water, and the 0.3 s that follow take him past the limit
    // of 3.
    simulate(rescue->MaxTimeWateForExit - 0.1f);
    EXPECT_TRUE(rescue->ActiceForPlayer);
    EXPECT_NEAR(player->position().x, at.x, 0.5f) << "not before his time is up";
    EXPECT_NE(player->get_component<game::WaterPhys>(), nullptr) << "he floats";
    simulate(0.3f);
    EXPECT_NEAR(player->position().x, exit_x, 0.01f);
    EXPECT_NEAR(player->position().z, 112, 0.01f);
    EXPECT_FALSE(rescue->ActiceForPlayer);
    EXPECT_EQ(player->get_component<game::WaterPhys>(), nullptr);
    // What the water added for floating has to go again, and the controller has to be back on, or
    // he could not walk away from the exit.
    EXPECT_EQ(player->get_component<engine::RigidBody>(), nullptr) << "on foot again";
    EXPECT_TRUE(player->get_component<engine::CharacterController>()->enabled());
  }
}

TEST_F(WorldEdgeTest, WaterWithoutExitPointsSaysSoOnce) {
  SceneObject* water = world.create_object("Pond");
  water->set_position({100, -8, 100});
  auto* box = water->add_component<engine::BoxCollider>();
  box->set_size({100, 15, 20});
  box->set_trigger(true);
  auto* rescue = water->add_component<game::WaterSetFloater>();
  rescue->MaxTimeWateForExit = 1;
  frame();
  engine::LogCapture log;
  player->set_position({100, -6, 100});
  // Three times the waiting time: without exits the time is up again and again, yet the line may
  // come only once.
  simulate(3);
  // There is nowhere to put him, so he still counts as in the water.
  EXPECT_TRUE(rescue->ActiceForPlayer);
  EXPECT_EQ(log.count("water: \"Pond\" has no exit points (ExitPointsList)"), 1);
}

}  // namespace
}  // namespace game_test
