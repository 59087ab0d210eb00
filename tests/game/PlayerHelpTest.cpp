// The stick bridge: a push is read against the camera of the moment it began,
// and held there while the stick keeps that way, so that the follow camera
// swinging round behind the player does not bend his walk.
#include "game/player/PlayerHelp.h"

#include "engine/physics/CharacterController.h"
#include "game/player/Player.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

class PlayerHelpTest : public GameFixture {
 protected:
  PlayerHelpTest() {
    cam = world.create_object("Camera");
    cam->set_tag("MainCamera");
    engine::SceneObject* body = world.create_object("Player");
    body->add_component<engine::CharacterController>();
    body->add_component<game::Player>();
    help = body->add_component<game::PlayerHelp>();
    help->m_Cam = cam;
    frame();
  }
  void turn_camera(float yaw) { cam->set_rotation(engine::quat_from_euler({0, yaw, 0})); }
  // The stick at `x`, `z` for a few physics steps; returns the world move sent.
  engine::Vec3 push(float x, float z) {
    help->ActiveMove = true;
    help->dir = {x, 0, z};
    simulate(0.05f);
    return help->m_Move;
  }
  void let_go() {
    help->ActiveMove = false;
    simulate(0.05f);
  }
  static engine::Vec3 way(float yaw) {
    return {std::sin(yaw * engine::kDegToRad), 0, std::cos(yaw * engine::kDegToRad)};
  }

  engine::SceneObject* cam = nullptr;
  game::PlayerHelp* help = nullptr;
};

void expect_way(engine::Vec3 move, engine::Vec3 expected, const char* what) {
  EXPECT_NEAR(glm::length(move - expected), 0, 1e-3f) << what;
}

TEST_F(PlayerHelpTest, AHeldPushKeepsItsWayWhileTheCameraSwings) {
  turn_camera(0);
  expect_way(push(1, 0), way(90), "right of the camera");
  turn_camera(60);
  expect_way(push(1, 0), way(90), "still the way first pushed");
  // Swinging the stick by less than 30 degrees steers in the same held frame.
  expect_way(push(0.9397f, 0.3420f), way(70), "20 degrees round, of the held camera");
}

TEST_F(PlayerHelpTest, SwingingTheStickRoundOrLettingGoTakesTheCameraAgain) {
  turn_camera(0);
  push(1, 0);
  turn_camera(45);
  expect_way(push(0.7071f, 0.7071f), way(90), "45 degrees round: half right of the camera now");
  turn_camera(90);
  expect_way(push(0.7071f, 0.7071f), way(90), "held");
  let_go();
  expect_way(push(0.7071f, 0.7071f), way(135), "the same push again after letting go");
  turn_camera(120);
  push(0, 0.005f);  // centred: the next push is a new one
  expect_way(push(0, 1), way(120), "a new push after the centre");
}

}  // namespace
}  // namespace game_test
