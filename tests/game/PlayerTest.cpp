// The player on foot in a small world: a floor, a raised block, a capsule
// controller and an animator that holds the locomotion parameters.
#include "game/player/Player.h"

#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/player/PlayerHelp.h"
#include "game/player/VirtualJoyStick.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using game::Player;

class PlayerTest : public GameFixture {
 protected:
  PlayerTest() {
    add_box("Floor", {0, -0.5f, 0}, {200, 1, 200});
    add_box("Block", {50, 3, 0}, {10, 6, 10});  // top at 6 m
    auto controller = std::make_shared<engine::AnimatorController>("PlayerTest");
    controller->add_float("Forward");
    controller->add_float("GunLevel");
    for (const char* b : {"Sit", "Jump", "EndJumping", "Fall", "Dead", "ClimbingT"})
      controller->add_bool(b);
    // The airborne part of a jump is a state tagged "Jumping" that plays once.
    controller->add_state("Idle&Move");
    controller->add_state("Jump_Air", std::make_shared<engine::AnimationClip>("jump", 0.6f, false))
        .tag("Jumping");
    controller->add_transition("Idle&Move", "Jump_Air").when_true("Jump").blend(0);
    controller->add_transition("Jump_Air", "Idle&Move").exit_at(1).blend(0);
    player_obj = world.create_object("Player");
    player_obj->set_tag("Player");
    cc = player_obj->add_component<engine::CharacterController>();
    cc->set_height(1.8f);
    cc->set_radius(0.3f);
    cc->set_center({0, 0.9f, 0});
    anim = player_obj->add_component<engine::Animator>();
    anim->set_controller(controller);
    player = player_obj->add_component<Player>();
    help = player_obj->add_component<game::PlayerHelp>();
  }
  void add_box(const char* name, engine::Vec3 centre, engine::Vec3 size) {
    engine::SceneObject* o = world.create_object(name);
    o->set_position(centre);
    o->add_component<engine::BoxCollider>()->set_size(size);
  }
  // Runs the start-up and the 3-second grace so that gravity works.
  void settle() { simulate(3.2f); }

  engine::SceneObject* player_obj = nullptr;
  engine::CharacterController* cc = nullptr;
  engine::Animator* anim = nullptr;
  Player* player = nullptr;
  game::PlayerHelp* help = nullptr;
};

TEST_F(PlayerTest, HangsInTheAirDuringTheStartGraceAndThenFalls) {
  player_obj->set_position({0, 2, 0});
  simulate(2.8f);
  EXPECT_TRUE(player->WaitingFalling);
  EXPECT_NEAR(player_obj->position().y, 2, 1e-3);
  simulate(1.5f);
  EXPECT_FALSE(player->WaitingFalling);
  EXPECT_LT(player_obj->position().y, 0.1f);
}

TEST_F(PlayerTest, SteppingOffASixMetreLedgeRecordsAFallOfAboutSixMetres) {
  player_obj->set_position({50, 6, 0});
  settle();
  ASSERT_NEAR(player_obj->position().y, 6, 0.1f);
  ASSERT_FALSE(player->Frist) << "the ground was touched once";
  player_obj->set_position({56, 6, 0});  // just past the edge
  float highest = -1;
  bool fell = false;
  for (int i = 0; i < 120 && !(fell && cc->is_grounded()); ++i) {
    frame();
    highest = std::max(highest, player->MaxDisOfGround);
    fell = fell || player->InFall;
  }
  frame();  // the ground check of the loop sees the landing on the next frame
  EXPECT_TRUE(fell);
  EXPECT_NEAR(highest, 6, 0.5f);
  EXPECT_NEAR(player_obj->position().y, 0, 0.1f);
  EXPECT_FALSE(player->InFall) << "landing ends the fall";
  EXPECT_EQ(player->MaxDisOfGround, -1);
}

TEST_F(PlayerTest, AFallIsNotTrackedBeforeTheFirstGroundContact) {
  player_obj->set_position({0, 30, 0});
  simulate(3.5f);  // the grace ends high in the air
  ASSERT_TRUE(player->Frist);
  simulate(0.5f);
  EXPECT_EQ(player->MaxDisOfGround, -1);
  EXPECT_FALSE(player->InFall);
}

TEST_F(PlayerTest, AJumpLeavesTheGroundAndLands) {
  settle();
  ASSERT_TRUE(cc->is_grounded());
  player->BtnJump();
  float top = 0;
  for (int i = 0; i < 30; ++i) {
    frame();
    top = std::max(top, player_obj->position().y);
  }
  EXPECT_GT(top, 0.5f);
  simulate(2);
  EXPECT_NEAR(player_obj->position().y, 0, 0.05f);
  EXPECT_FALSE(player->jump) << "landing ends the jump";
  EXPECT_FALSE(player->Gelhava);
}

TEST_F(PlayerTest, AJumpWhileCrouchingIsIgnored) {
  settle();
  player->BtnSit();
  ASSERT_TRUE(player->Crouching);
  EXPECT_TRUE(anim->get_bool("Sit"));
  player->BtnJump();
  EXPECT_FALSE(player->jump);
  simulate(0.5f);
  EXPECT_NEAR(player_obj->position().y, 0, 0.05f);
}

TEST_F(PlayerTest, PushingTheStickForwardStandsACrouchingPlayerUp) {
  settle();
  player->BtnSit();
  player->dirc = {0, 0, 0.8f};
  player->Move(player_obj->forward());
  EXPECT_FALSE(player->Crouching);
  EXPECT_FALSE(anim->get_bool("Sit"));
}

// Walking holds "Forward" at about 0.5; a stick deflected 0.01 or less counts
// as centred, where "Forward" follows the move at four times the rate.
struct StickCase {
  const char* name;
  float stick;  // forward deflection
  bool run;
  float low, high;  // bounds of "Forward" after two seconds of full forward moves
};

class StickDeflection : public PlayerTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickDeflection, ForwardSettlesWhereTheWalkOrRunRuleSays) {
  const StickCase& c = GetParam();
  settle();
  player->Speed = c.run;
  for (int i = 0; i < 100; ++i) {  // two seconds of physics steps
    player->dirc = {0, 0, c.stick};
    player->GetAnimForward = anim->get_float("Forward");
    player->Move(player_obj->forward());
  }
  float forward = anim->get_float("Forward");
  EXPECT_GE(forward, c.low);
  EXPECT_LE(forward, c.high);
}

INSTANTIATE_TEST_SUITE_P(
    Walking, StickDeflection,
    ::testing::Values(StickCase{"walking_holds_about_half", 1, false, 0.4f, 0.6f},
                      StickCase{"running_reaches_full_speed", 1, true, 0.9f, 1.01f},
                      StickCase{"a_tiny_deflection_counts_as_centred", 0.005f, false, 0.9f, 1.01f},
                      StickCase{"just_past_the_dead_zone_walks", 0.02f, false, 0.4f, 0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, PullingBackWhileClimbingOnBringsForwardDownPastZero) {
  // On a ladder the body does not turn, so a pull back reaches "Forward" as a
  // move backwards; walking must not hold it at the walk from above.
  settle();
  player->ClimbingTMod = true;
  player->dirc = {0, 0, 1};
  for (int i = 0; i < 100; ++i) {
    player->GetAnimForward = anim->get_float("Forward");
    player->Move(player_obj->forward());
  }
  ASSERT_NEAR(anim->get_float("Forward"), 0.5f, 0.1f);
  player->dirc = {0, 0, -1};
  for (int i = 0; i < 100; ++i) {
    player->GetAnimForward = anim->get_float("Forward");
    player->Move(-player_obj->forward());
  }
  EXPECT_LT(anim->get_float("Forward"), -0.5f);
}

// On a ladder, a climber lets go only where a climb down has brought him onto the ground.
struct LetGoCase {
  const char* name;
  float height;   // metres above the floor
  float forward;  // "Forward": below zero climbs down
  bool lets_go;
};

class LadderLetGo : public PlayerTest, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(LadderLetGo, OnlyAClimbDownOntoTheGroundLetsGo) {
  const LetGoCase& c = GetParam();
  settle();
  player_obj->set_position({0, c.height, 0});
  cc->move({0, -0.01f, 0});  // touches the floor only from the ground
  player->ClimbingTMod = true;
  player->GetAnimForward = c.forward;
  player->CheakingIsGrounding();
  EXPECT_EQ(player->ClimbingTMod, !c.lets_go);
}

INSTANTIATE_TEST_SUITE_P(Ladders, LadderLetGo,
                         ::testing::Values(LetGoCase{"climbing_down_onto_the_ground", 0, -0.5f,
                                                     true},
                                           LetGoCase{"climbing_up_from_the_ground", 0, 0.5f, false},
                                           LetGoCase{"holding_still_at_the_foot", 0, 0, false},
                                           LetGoCase{"climbing_down_in_the_air", 3, -0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, ActiveThisLinesFollowersUpSevenMetresApartAlongX) {
  engine::SceneObject* a = world.create_object("FriendA");
  engine::SceneObject* b = world.create_object("FriendB");
  a->set_active(false);
  b->set_active(false);
  player->ActorFallowing = {a, b};
  engine::SceneObject* spot = world.create_object("Spot");
  spot->set_position({10, 0, 20});
  player_obj->set_active(false);
  player->ActiveThis(spot);
  EXPECT_TRUE(player_obj->active_self());
  EXPECT_TRUE(a->active_self());
  EXPECT_EQ(a->position(), engine::Vec3(10, 0, 20));
  EXPECT_EQ(b->position(), engine::Vec3(17, 0, 20));

  player->ActiveThis(nullptr);  // no position: followers stay put
  EXPECT_EQ(b->position(), engine::Vec3(17, 0, 20));

  world.destroy(a);
  frame();
  player->DeactiveThis();
  EXPECT_FALSE(player_obj->active_self());
  EXPECT_FALSE(b->active_self());
  EXPECT_EQ(player->ActorFallowing.size(), 1u) << "the destroyed follower is dropped";
}

TEST_F(PlayerTest, HealthAtZeroMakesThePlayerDeadOnTheNextFrame) {
  settle();
  player->Health = 0;
  frame();
  EXPECT_TRUE(player->Dead);
  EXPECT_TRUE(anim->get_bool("Dead"));
}

}  // namespace
}  // namespace game_test
