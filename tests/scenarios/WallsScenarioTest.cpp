// The player and the camera against buildings: walls stop the walk, the
// camera closes in against a wall and grows back, and a building between the
// camera and the player is noticed within the 40-frame check.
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

}  // namespace
}  // namespace scenario
