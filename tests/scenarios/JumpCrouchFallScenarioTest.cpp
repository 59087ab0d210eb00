// Jumping, crouching and falling on the city's ground, driven by the on-foot buttons.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

class JumpCrouchFall : public PlayRun {
 protected:
  // The four seconds let the starting fall finish; a height read earlier could be taken in mid-air
  // and would spoil every comparison with ground_.
  void SetUp() override {
    start();
    ASSERT_NE(player, nullptr);
    simulate(4);
    ASSERT_FALSE(player->WaitingFalling);
    ground_ = player_obj->position().y;
  }
  float ground_ = 0;
};

TEST_F(JumpCrouchFall, AJumpLeavesTheGroundAndLands) {
  script("+1 click BtnJump");
  float top = ground_;
  // The height is sampled each frame because the peak is brief and a single reading could miss it.
  for (int i = 0; i < 90; ++i) {
    world.tick(options.frame_seconds);
    top = std::max(top, player_obj->position().y);
  }
  EXPECT_GT(top - ground_, 0.5f);
  simulate(2);
  EXPECT_NEAR(player_obj->position().y, ground_, 0.05f);
  EXPECT_FALSE(player->jump);
}

TEST_F(JumpCrouchFall, AJumpWhileCrouchingIsIgnored) {
  // The crouch is clicked nine frames ahead of the jump, so the player is already crouching when
  // the jump arrives.
  script("+1 click BtnSit\n+10 click BtnJump");
  simulate(0.5f);
  EXPECT_TRUE(player->Crouching);
  EXPECT_FALSE(player->jump);
  float top = ground_;
  for (int i = 0; i < 60; ++i) {
    world.tick(options.frame_seconds);
    top = std::max(top, player_obj->position().y);
  }
  EXPECT_LT(top - ground_, 0.05f);
}

TEST_F(JumpCrouchFall, SteppingOffASixMetreLedgeRecordsAFallOfAboutSix) {
  // A 6 m high block ahead; the player stands on its far end, facing its edge.
  engine::SceneObject* block = world.create_object("TestLedge");
  block->set_tag("Builldings");
  block->set_layer(10);
  block->set_rotation(player_obj->rotation());
  engine::Vec3 base = player_obj->position() + player_obj->forward() * 20.0f;  // at street level
  // The 6 m box is centred on its object: raised by 3 m, it reaches from street level to 6 m above
  // it.
  block->set_position(base + engine::Vec3(0, 3, 0));
  block->add_component<engine::BoxCollider>()->set_size({6, 6, 6});
  // He starts 5 cm above the top and settles on it. Standing 1.5 m behind the centre of a block 3
  // m deep each way, he has 4.5 m to walk to the edge ahead.
  player_obj->set_position(base + engine::Vec3(0, 6.05f, 0) - player_obj->forward() * 1.5f);
  simulate(0.5f);
  ASSERT_NEAR(player_obj->position().y, ground_ + 6, 0.1f);
  script("+1 joystick MoveJoy 0 1\n+240 joystick MoveJoy 0 0");
  float highest = -1;
  bool fell = false;
  // The loop outlasts the stick by about 60 frames, leaving time to land and stop. Both values are
  // gathered on the way because InFall is false again by the end, as the last check requires.
  for (int i = 0; i < 300; ++i) {
    world.tick(options.frame_seconds);
    highest = std::max(highest, player->MaxDisOfGround);
    fell = fell || player->InFall;
  }
  EXPECT_TRUE(fell);
  EXPECT_NEAR(highest, 6, 0.5f);
  EXPECT_NEAR(player_obj->position().y, ground_, 0.1f) << "landed in the street";
  EXPECT_FALSE(player->InFall);
}

}  // namespace
}  // namespace scenario
