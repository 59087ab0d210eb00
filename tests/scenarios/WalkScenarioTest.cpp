// On foot in the city: the joystick walks the player along the street at the
// walk animation's speed, running goes farther, letting go stops, and the
// camera keeps behind at the chosen position.
#include "engine/anim/Clips.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

float flat_distance(engine::Vec3 a, engine::Vec3 b) {
  return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

class WalkScenario : public PlayRun {
 protected:
  void SetUp() override {
    start();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(camera, nullptr);
    simulate(4);  // the start grace and the city coming in
    ASSERT_TRUE(world.is_scene_loaded("CitySens"));
    ASSERT_FALSE(player->WaitingFalling);
  }
  // Holds the stick forward for `seconds`, then lets go; returns the distance walked.
  float push_forward(float seconds) {
    engine::Vec3 from = player_obj->position();
    int frames = static_cast<int>(seconds * 60);
    script("+1 joystick MoveJoy 0 1\n+" + std::to_string(frames + 1) + " joystick MoveJoy 0 0");
    simulate(seconds + 0.05f);
    return flat_distance(player_obj->position(), from);
  }
};

TEST_F(WalkScenario, TenSecondsOfStickWalkTheStreetAtTheWalkSpeed) {
  engine::Vec3 from = player_obj->position();
  engine::Vec3 heading = player_obj->forward();
  float walked = push_forward(10);
  // "Forward" settles at the walk blend (0.5): the walk clip's root speed, less the start-up.
  float expected = engine::clips::kWalkSpeed * 10;
  EXPECT_GT(walked, expected * 0.8f);
  EXPECT_LT(walked, expected * 1.1f);
  engine::Vec3 moved = player_obj->position() - from;
  EXPECT_GT(glm::dot(glm::normalize(engine::Vec3(moved.x, 0, moved.z)), heading), 0.95f)
      << "along the way the player faced";
  EXPECT_NEAR(player_obj->position().y, from.y, 0.2f) << "on the street";
}

TEST_F(WalkScenario, OnADesktopTheWKeyWalksAsTheStickDoesAndLettingGoStops) {
  const engine::Vec3 from = player_obj->position();
  script("+1 key_down W\n+301 key_up W");
  simulate(5.1f);
  const float walked = flat_distance(player_obj->position(), from);
  EXPECT_GT(walked, engine::clips::kWalkSpeed * 5 * 0.7f);
  EXPECT_LT(walked, engine::clips::kWalkSpeed * 5 * 1.1f);
  simulate(1);
  const engine::Vec3 at = player_obj->position();
  simulate(0.5f);
  EXPECT_LT(flat_distance(player_obj->position(), at), 0.1f) << "the key let go stops him";
}

TEST_F(WalkScenario, RunningGoesFartherThanWalking) {
  script("+1 click BtnSpeed");
  simulate(0.1f);
  ASSERT_TRUE(player->Speed);
  float ran = push_forward(10);
  EXPECT_GT(ran, engine::clips::kWalkSpeed * 10 * 1.5f);
}

TEST_F(WalkScenario, LettingGoStopsThePlayerWithinASecond) {
  push_forward(4);
  simulate(1);
  engine::Vec3 at = player_obj->position();
  simulate(0.5f);
  EXPECT_LT(flat_distance(player_obj->position(), at), 0.1f);
}

TEST_F(WalkScenario, TheCameraStaysBehindAtTheChosenDistanceAndHeight) {
  push_forward(6);
  engine::SceneObject* follow = camera->CameraFollowObj.get();
  ASSERT_NE(follow, nullptr);
  engine::Vec3 rig = camera->object().position();
  engine::Vec3 behind = follow->position() - player_obj->forward() * camera->Distances[0];
  EXPECT_NEAR(flat_distance(rig, behind), 0, 0.5f);
  EXPECT_NEAR(rig.y - follow->position().y, camera->Heightsets[0], 0.2f);
}

TEST_F(WalkScenario, HoldingTheStickOneWayWalksOffThatWayAsTheScreenShowedIt) {
  // Sideways, back and half right: the player turns to the way pushed and
  // walks off along it while the camera swings round behind him.
  struct Push {
    const char* name;
    float x, z;
  };
  for (Push push : {Push{"right", 1, 0}, Push{"left", -1, 0}, Push{"back", 0, -1},
                    Push{"half right", 0.7071f, 0.7071f}}) {
    SCOPED_TRACE(push.name);
    engine::SceneObject* cam = world.main_camera_object();
    ASSERT_NE(cam, nullptr);
    engine::Vec3 ahead = glm::normalize(cam->forward() * engine::Vec3(1, 0, 1));
    engine::Vec3 right(ahead.z, 0, -ahead.x);
    engine::Vec3 way = glm::normalize(push.x * right + push.z * ahead);
    engine::Vec3 from = player_obj->position();
    float path = 0;
    engine::Vec3 last = from;
    script("+1 joystick MoveJoy " + std::to_string(push.x) + " " + std::to_string(push.z) +
           "\n+301 joystick MoveJoy 0 0");
    run_until(5.05f, [&] {
      path += flat_distance(player_obj->position(), last);
      last = player_obj->position();
      return false;
    });
    engine::Vec3 moved = player_obj->position() - from;
    moved.y = 0;
    float off = glm::length(moved);
    EXPECT_GT(off, engine::clips::kWalkSpeed * 5 * 0.7f) << "several metres away";
    EXPECT_GT(glm::dot(moved / off, way), 0.95f) << "the way the stick was pushed";
    EXPECT_GT(off, path * 0.9f) << "along a straight line, not round a circle";
    EXPECT_GT(glm::dot(player_obj->forward(), way), 0.95f) << "facing that way";
    simulate(2);  // stopped, and the camera behind again
  }
}

TEST_F(WalkScenario, TheVKeyCyclesTheThreeCameraPositions) {
  engine::SceneObject* follow = camera->CameraFollowObj.get();
  for (int expected : {1, 2, 0}) {
    script("+1 key_down V\n+2 key_up V");
    simulate(2);
    EXPECT_EQ(camera->IndexCamPos, expected);
    engine::Vec3 rig = camera->object().position();
    EXPECT_NEAR(flat_distance(rig, follow->position()), camera->Distances[expected], 0.3f);
    EXPECT_NEAR(rig.y - follow->position().y, camera->Heightsets[expected], 0.3f);
  }
}

}  // namespace
}  // namespace scenario
