// The player's side of taking a car: the accept button's time-out and the
// entry cancelled by holding a finger on the screen.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterController.h"
#include "game/player/Player.h"
#include "tests/game/vehicles/CarFixture.h"

namespace game_test {
namespace {

// Each test starts from a player standing about six metres to the left of a settled car, with the
// accept button hidden. Entry runs in two steps: a tap on the car raises the request and the
// button, and accepting it sets the player walking. The tests then let time pass with simulate or
// run_until and read the result from the player's own flags and parent.
class PlayerEntry : public CarFixture {
 protected:
  void SetUp() override {
    input = engine::install_input(world, {});
    player_obj = world.create_object("Player");
    player_obj->set_tag("Player");
    player_obj->set_position({-6, 0, 0.4f});
    auto* cc = player_obj->add_component<engine::CharacterController>();
    cc->set_height(1.8f);
    cc->set_radius(0.3f);
    // Half the height of 1.8, so the capsule's foot lies at the object's origin, on the ground.
    cc->set_center({0, 0.9f, 0});
    player = player_obj->add_component<game::Player>();
    accept = world.create_object("BtnAccept");
    // Hidden from the start, so finding it active later proves that the tap brought it up.
    accept->set_active(false);
    player->BtnAccept = accept;
    car = make_car({0, 0.2f, 0});
    simulate(0.5f);
  }
  void finger(engine::InputEventType type) {
    engine::InputEvent e;
    e.type = type;
    e.pointer = 1;
    e.position = {400, 300};
    // Only queued here: the caller has to run frames before the press or release counts. Both use
    // pointer 1, so a release belongs to its press.
    input->queue(e);
  }
  void tap_and_accept() {
    car.info->ClickOnCar();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(accept->active_self());
    player->SetAcceptEnterCarBtn();
    frame();
  }

  engine::InputSystem* input = nullptr;
  SceneObject* player_obj = nullptr;
  SceneObject* accept = nullptr;
  game::Player* player = nullptr;
  FixtureCar car;
};

TEST_F(PlayerEntry, ATapThatIsNeverAcceptedHidesTheButtonAfterTwoSeconds) {
  car.info->ClickOnCar();
  EXPECT_TRUE(player->RequastEnterCar);
  simulate(1.8f);
  EXPECT_TRUE(accept->active_self());
  // 1.8 s and then 2.2 s after the tap, either side of the two-second limit.
  simulate(0.4f);
  EXPECT_FALSE(accept->active_self());
  EXPECT_FALSE(player->RequastEnterCar);
}

TEST_F(PlayerEntry, HoldingTheScreenOverAFifthOfASecondCancelsTheWalkToTheCar) {
  tap_and_accept();
  ASSERT_TRUE(player->GoinToCar);
  finger(engine::InputEventType::PointerDown);
  simulate(0.15f);
  EXPECT_TRUE(player->GoinToCar);
  // 0.3 s held in all, past the 0.2 s limit that the first 0.15 s stayed under.
  simulate(0.15f);
  EXPECT_FALSE(player->GoinToCar);
  EXPECT_FALSE(player->CardoorMainBon);
  EXPECT_TRUE(player->GetDriverPathsEnter.empty());
  EXPECT_FALSE(accept->active_self());
  finger(engine::InputEventType::PointerUp);
  frame();
}

TEST_F(PlayerEntry, AShortTapDoesNotCancel) {
  tap_and_accept();
  finger(engine::InputEventType::PointerDown);
  simulate(0.1f);
  finger(engine::InputEventType::PointerUp);
  // The wait after the release would show a cancel that came late.
  simulate(0.5f);
  EXPECT_TRUE(player->GoinToCar);
  EXPECT_FALSE(player->cancelEnterCar);
}

TEST_F(PlayerEntry, NothingCancelsOnceThePlayerStandsAlignedAtTheDoor) {
  // Put at the door itself, so there is no walk left to wait for.
  player_obj->set_position(car.door[0]->position());
  frame();
  tap_and_accept();
  run_until(1, [&] { return player->doorOpen; });
  ASSERT_TRUE(player->doorOpen);
  EXPECT_EQ(player_obj->parent(), car.root);  // climbing in
  finger(engine::InputEventType::PointerDown);
  simulate(0.5f);
  EXPECT_TRUE(player->GoinToCar);
  finger(engine::InputEventType::PointerUp);
  frame();
}

TEST_F(PlayerEntry, AnOverturnedCarCancelsTheEntry) {
  tap_and_accept();
  car.root->set_local_euler({0, 0, 90});
  simulate(0.4f);
  EXPECT_TRUE(player->GetCarChap);
  EXPECT_FALSE(player->GoinToCar);
}

TEST_F(PlayerEntry, AVehicleWithoutDoorsSeatsThePlayerAtOnceAndLetsHimOutAtItsCorner) {
  // Standing, the only state this character needs here.
  auto controller = std::make_shared<engine::AnimatorController>("Standing");
  controller->add_state("Idle&Move");
  auto* anim = player_obj->add_component<engine::Animator>();
  anim->set_controller(controller);
  player->Anim = anim;
  FixtureCar bus = make_car({20, 0.2f, 0}, 0, "Bus");
  // Both door lists go, but DriverPathsEnter stays: its first point is where he is expected after
  // getting out.
  bus.info->Doors.clear();
  bus.info->DoorsMainBones.clear();
  simulate(0.5f);
  player_obj->set_position({16, 0, 0.4f});
  frame();
  bus.info->ClickOnCar();
  EXPECT_TRUE(player->drivering);
  EXPECT_EQ(player_obj->parent(), bus.root);
  frame();
  EXPECT_TRUE(model->enabled());
  EXPECT_EQ(model->DriverCar.get(), bus.root);
  model->Exit();
  run_until(3, [&] { return player->ExitComp; });
  EXPECT_TRUE(player->ExitComp);
  EXPECT_FALSE(player->drivering);
  EXPECT_NE(player_obj->parent(), bus.root);
  EXPECT_LT(engine::distance(player_obj->position(), bus.info->DriverPathsEnter[0]->position()), 1);
}

}  // namespace
}  // namespace game_test
