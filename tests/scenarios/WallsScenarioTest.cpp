// The player and the camera against buildings: walls stop the walk, the
// camera closes in against a wall and grows back, a building between the
// camera and the player is noticed within the 40-frame check, and at every
// camera position the camera stays out of the city's buildings.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

class WallsScenario : public PlayRun {
 protected:
  void SetUp() override {
    start();
    ASSERT_NE(player, nullptr);
    simulate(4);
    ASSERT_FALSE(player->WaitingFalling);
  }
  // A building wall across the player's way, `ahead` metres along its facing.
  engine::SceneObject* wall_across(float ahead, float thickness, float height = 8) {
    engine::SceneObject* wall = world.create_object("TestBuildingWall");
    wall->set_tag("Builldings");
    wall->set_layer(10);
    wall->set_rotation(player_obj->rotation());
    wall->set_position(player_obj->position() + player_obj->forward() * ahead +
                       engine::Vec3(0, height * 0.5f, 0));
    wall->add_component<engine::BoxCollider>()->set_size({12, height, thickness});
    return wall;
  }
  float along(engine::Vec3 from) { return glm::dot(player_obj->position() - from, heading_); }
  void hold_forward(float seconds) {
    int frames = static_cast<int>(seconds * 60);
    script("+1 joystick MoveJoy 0 1\n+" + std::to_string(frames + 1) + " joystick MoveJoy 0 0");
    simulate(seconds + 0.05f);
  }
  engine::Vec3 heading_{0, 0, 1};
};

TEST_F(WallsScenario, WalkingIntoABuildingStopsThePlayerAtItsWall) {
  heading_ = player_obj->forward();
  engine::Vec3 from = player_obj->position();
  wall_across(5, 1);
  hold_forward(8);
  // The wall's near face is 4.5 m on; the capsule is 0.3 m round.
  EXPECT_LT(along(from), 4.5f);
  EXPECT_GT(along(from), 3.5f);
}

TEST_F(WallsScenario, TheCameraClosesToOneMetreAgainstAWallAndGrowsBackAtOnePointEight) {
  // The player stands with its back 1.2 m from a wall: the rig, 4.5 m back,
  // stands in it, and still touches it when closed in to 1 m.
  heading_ = player_obj->forward();
  engine::SceneObject* wall = wall_across(-2.2f, 2);
  simulate(3);
  EXPECT_TRUE(camera->wallpush);
  EXPECT_NEAR(camera->Distances[0], 1, 0.01f);

  world.destroy(wall);  // the wall is gone: the rig touches nothing, the line is clear
  simulate(0.5f);
  float before = camera->Distances[0];
  simulate(1);
  EXPECT_NEAR(camera->Distances[0] - before, 1.8f, 0.1f);
  simulate(3);
  EXPECT_NEAR(camera->Distances[0], camera->GetFristDistance[0], 0.05f);
}

TEST_F(WallsScenario, ABuildingBetweenTheCameraAndThePlayerIsFoundWithinFortyFrames) {
  simulate(1);
  ASSERT_FALSE(camera->targetHide);
  // A thin wall 2 m behind the player, between it and the rig 4.5 m back.
  wall_across(-2, 0.3f);
  int frames = 0;
  while (!camera->targetHide && frames < 41) {
    world.tick(options.frame_seconds);
    ++frames;
  }
  EXPECT_TRUE(camera->targetHide);
  EXPECT_LE(frames, 40);
  simulate(2);
  EXPECT_LT(camera->Distances[0], 2.5f) << "the camera has come in past the wall";
}

// Metres `p` lies inside the deepest building box (0 when outside all of them).
float depth_in_buildings(engine::World& w, engine::Vec3 p, std::string* which) {
  float deepest = 0;
  for (engine::SceneObject* b : w.find_all_with_tag("Builldings")) {
    auto* box = b->get_component<engine::BoxCollider>();
    if (!box) continue;
    engine::Vec3 local = b->inverse_transform_point(p) - box->center();
    engine::Vec3 half = box->size() * 0.5f;
    float d = std::min(
        {half.x - std::abs(local.x), half.y - std::abs(local.y), half.z - std::abs(local.z)});
    if (d > deepest) {
      deepest = d;
      *which = b->name();
    }
  }
  return deepest;
}

TEST_F(WallsScenario, AtEveryCameraPositionTheCameraStaysOutOfTheBuildingsAlongAWall) {
  // The building nearest the start, and the middle of its face towards the player.
  engine::SceneObject* building = nullptr;
  for (engine::SceneObject* b : world.find_all_with_tag("Builldings"))
    if (b->get_component<engine::BoxCollider>() &&
        (!building || engine::distance(b->position(), player_obj->position()) <
                          engine::distance(building->position(), player_obj->position())))
      building = b;
  ASSERT_NE(building, nullptr);
  engine::Vec3 half = building->get_component<engine::BoxCollider>()->size() * 0.5f;
  engine::Vec3 local = building->inverse_transform_point(player_obj->position());
  bool east_west = std::abs(local.x) / half.x > std::abs(local.z) / half.z;
  engine::Vec3 out = east_west ? engine::Vec3(local.x > 0 ? 1 : -1, 0, 0)
                               : engine::Vec3(0, 0, local.z > 0 ? 1 : -1);
  engine::Vec3 along(-out.z, 0, out.x);  // the wall on the player's left
  float reach = east_west ? half.z : half.x;
  engine::Vec3 face = building->transform_point(out * (east_west ? half.x : half.z));
  face.y = player_obj->position().y;
  engine::SceneObject* cam = world.main_camera_object();
  ASSERT_NE(cam, nullptr);

  for (int index : {0, 1, 2}) {
    SCOPED_TRACE("camera position " + std::to_string(index));
    // A metre out from the wall near one end of it, walking along it.
    script("+1 joystick MoveJoy 0 0");
    player_obj->set_position(face + out * 1.0f - along * (reach - 3));
    player_obj->set_rotation(engine::look_rotation(along));
    simulate(1);
    while (camera->IndexCamPos != index) {
      script("+1 key_down V\n+2 key_up V");
      simulate(0.1f);
    }
    simulate(2);
    // Along the wall, then half right and right, away from it: the camera
    // behind him swings round across the wall.
    script(
        "+1 joystick MoveJoy 0 1\n+181 joystick MoveJoy 0.7071 0.7071\n"
        "+361 joystick MoveJoy 1 0\n+481 joystick MoveJoy 0 0");
    float deepest = 0;
    int frames_inside = 0;
    std::string which;
    run_until(8.5f, [&] {
      float d = depth_in_buildings(world, cam->position(), &which);
      deepest = std::max(deepest, d);
      frames_inside += d > 0;
      return false;
    });
    EXPECT_EQ(frames_inside, 0) << "deepest " << deepest << " m inside " << which;
    EXPECT_GT(engine::distance(player_obj->position(), face), 5) << "he walked off";
  }
}

}  // namespace
}  // namespace scenario
