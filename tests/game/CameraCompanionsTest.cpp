// The camera's smaller companions: the per-layer draw distances and the shake.
#include "engine/render/Camera.h"
#include "game/player/CamDisLayer.h"
#include "game/player/CamShaked.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

// The camera starts bare; each test adds the companion it needs itself, so that companion's fields
// can be set before the first frame runs.
class CameraCompanions : public GameFixture {
 protected:
  CameraCompanions() {
    cam_obj = world.create_object("MainCamera");
    cam_obj->set_tag("MainCamera");
    camera = cam_obj->add_component<engine::Camera>();
  }
  engine::SceneObject* cam_obj = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(CameraCompanions, DrawDistancesShrinkToTheirFloorAndGrowBackToTheStart) {
  auto* layers = cam_obj->add_component<game::CamDisLayer>();
  layers->Distances[12] = 200;
  layers->MinDis[12] = 150;
  layers->Distances[17] = 100;
  layers->MinDis[17] = 90;
  frame();
  EXPECT_EQ(camera->layer_cull_distances[12], 200) << "the start distances are applied";
  layers->Decrease();
  // Layer 12 goes 200, 175 after one second, and would be at 125 after three, so the floor of 150
  // has to stop it. Layer 17 has only 10 m to lose.
  simulate(1);
  EXPECT_NEAR(camera->layer_cull_distances[12], 175, 0.5f) << "25 metres a second";
  simulate(2);
  EXPECT_NEAR(camera->layer_cull_distances[12], 150, 0.5f) << "not below its floor";
  EXPECT_NEAR(camera->layer_cull_distances[17], 90, 0.5f);
  layers->Increase();
  EXPECT_FALSE(layers->ActiveDecrease);
  // Half a second at 40 is 20 m, so 150 becomes 170; two more seconds would reach 250 if the start
  // distance did not cap it.
  simulate(0.5f);
  EXPECT_NEAR(camera->layer_cull_distances[12], 170, 0.7f) << "40 metres a second";
  simulate(2);
  EXPECT_NEAR(camera->layer_cull_distances[12], 200, 0.7f) << "back to where it started";
}

TEST_F(CameraCompanions, AllZeroDistancesLeaveTheCamerasOwn) {
  // A value set by hand shows whether the frame writes to the camera: zeros applied to the layers
  // would wipe the 42.
  camera->layer_cull_distances[3] = 42;
  cam_obj->add_component<game::CamDisLayer>();
  frame();
  EXPECT_EQ(camera->layer_cull_distances[3], 42);
}

TEST_F(CameraCompanions, AShakeMovesTheCameraForItsLengthThenSettlesAndSwitchesOff) {
  engine::SceneObject* rig = world.create_object("Rig");
  engine::SceneObject* lens = rig->add_child("Lens");
  lens->set_local_position({0, 0, -2});
  auto* shake = rig->add_component<game::CamShaked>();
  shake->cameraTransform = lens;
  shake->shakeLength = 1;
  rig->set_active(false);  // takes its rest position when enabled
  rig->set_active(true);
  shake->shakeTimer = shake->shakeLength;
  shake->shakeOnce = true;
  // The largest offset over the frames is kept, since on a single frame the lens may happen to be
  // near its rest position.
  float furthest = 0;
  for (int i = 0; i < 30; ++i) {
    frame();
    furthest = std::max(furthest, engine::distance(lens->local_position(), {0, 0, -2}));
  }
  EXPECT_GT(furthest, 0.05f) << "it shook";
  EXPECT_LE(furthest, shake->shakeAmount + 1e-4f);
  simulate(1);
  EXPECT_FALSE(shake->shakeOnce);
  EXPECT_FALSE(shake->enabled());
  // Compared exactly: the lens must be put back on its rest position, not merely end up close to
  // it.
  EXPECT_EQ(lens->local_position(), engine::Vec3(0, 0, -2));
}

}  // namespace
}  // namespace game_test
