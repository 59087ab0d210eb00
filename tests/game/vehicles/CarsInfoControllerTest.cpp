// The car record on a fixture car: door swings by OpenRot, the free-door
// choice with walls and walkers, overturned cars, taps out of range, wrecks.
#include "game/vehicles/CarsInfoController.h"

#include "engine/physics/CharacterController.h"
#include "game/player/Player.h"
#include "game/vehicles/CarDoorsInfo.h"
#include "tests/game/vehicles/CarFixture.h"

namespace game_test {
namespace {

using game::CarDoorsInfo;

struct SwingCase {
  const char* hinge;  // the hinge's name decides left or mirrored
  engine::Vec4 open_rot;
  float open_angle;  // degrees of yaw at which the door counts as open
};

class DoorSwing : public CarFixture, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(DoorSwing, OpensPastItsAngleThenClosesBackToRest) {
  const SwingCase c = GetParam();
  SceneObject* hinge = world.create_object(c.hinge);
  auto* door = hinge->add_component<CarDoorsInfo>();
  frame();
  EXPECT_FALSE(door->enabled());  // at rest it sleeps
  door->OpeningDoorActive(c.open_rot);
  run_until(3, [&] { return door->OpenDoor; });
  ASSERT_TRUE(door->OpenDoor);
  EXPECT_FALSE(door->enabled());
  const float yaw = hinge->local_euler().y;
  const bool left = std::string(c.hinge) == "Door_FL_Bone";
  if (left) {
    EXPECT_GT(yaw, c.open_angle - 5);
    EXPECT_LT(yaw, c.open_angle + 10);
  } else {
    // The mirror image: the angle reads just under 360.
    EXPECT_LT(yaw, 362 - c.open_angle);
    EXPECT_GT(yaw, 350 - c.open_angle);
  }
  // Opening again while open does nothing.
  door->OpeningDoorActive(c.open_rot);
  EXPECT_FALSE(door->OpeningDoor);
  door->CloseingDoorActive();
  run_until(3, [&] { return !door->OpenDoor; });
  EXPECT_FALSE(door->OpenDoor);
  EXPECT_LT(engine::angle_between(hinge->local_rotation(), engine::Quat(1, 0, 0, 0)), 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Hinges, DoorSwing,
                         ::testing::Values(SwingCase{"Door_FL_Bone", {0, 60, 0, 1}, 60},
                                           SwingCase{"Door_FR_Bone", {0, 60, 0, 1}, 60},
                                           SwingCase{"Door_FL_Bone", {0, 75, 0, 1}, 75},
                                           SwingCase{"Door_FR_Bone", {0, 45, 0, 1}, 45}));

TEST_F(CarFixture, ARightHandDoorSwingsToTheMirroredAngleOfTheLeftHandDoor) {
  SceneObject* l = world.create_object("Door_FL_Bone");
  SceneObject* r = world.create_object("Door_FR_Bone");
  auto* dl = l->add_component<CarDoorsInfo>();
  auto* dr = r->add_component<CarDoorsInfo>();
  frame();
  dl->OpeningDoorActive({0, 60, 0, 1});
  dr->OpeningDoorActive({0, 60, 0, 1});
  for (int i = 0; i < 5; ++i) {
    frame();
    EXPECT_NEAR(l->local_euler().y, 360 - r->local_euler().y, 0.01f);
  }
}

class DoorChoice : public CarFixture {
 protected:
  void SetUp() override {
    player_obj = world.create_object("Player");
    player_obj->set_tag("Player");
    auto* cc = player_obj->add_component<engine::CharacterController>();
    cc->set_height(1.8f);
    cc->set_radius(0.3f);
    cc->set_center({0, 0.9f, 0});
    player_obj->set_position({-20, 0, -20});
    player = player_obj->add_component<game::Player>();
    eye = player_obj->add_child("RayPos");
    eye->set_local_position({0, 1.6f, 0});
    player->RayPos = eye;
    car = make_car({0, 0.2f, 0});
    simulate(0.5f);
  }
  // The player steps there; a frame lets the simulation see it.
  void stand_at(Vec3 p) {
    player_obj->set_position(p);
    frame();
  }

  SceneObject* player_obj = nullptr;
  SceneObject* eye = nullptr;
  game::Player* player = nullptr;
  FixtureCar car;
};

TEST_F(DoorChoice, BothDoorsFreeTheNearerOneWins) {
  stand_at({-4, 0, 0});
  car.info->ClickOnCar();
  EXPECT_EQ(player->CarDoor.get(), car.door[0]);
  EXPECT_EQ(player->CardoorMainBon.get(), car.hinge[0]);
  EXPECT_EQ(player->CarObj.get(), car.root);
  EXPECT_TRUE(player->RequastEnterCar);
  EXPECT_NE(car.hinge[0]->get_component<CarDoorsInfo>(), nullptr);
  EXPECT_TRUE(player->GetDriverPathsEnter.empty());  // the door is in plain sight
}

TEST_F(DoorChoice, AnExactTieGoesToTheSecondDoor) {
  // Straight ahead of the bonnet both door markers are equally far.
  stand_at({0, 0, 0.4f + 8});
  car.info->ChakeDoorsFree(player_obj, false);
  EXPECT_EQ(player->CarDoor.get(), car.door[1]);
}

TEST_F(DoorChoice, AWallAgainstTheLeftSideSendsThePlayerToTheRightDoorAndRoundTheCar) {
  wall({-2.2f, 1, 0}, {0.4f, 2, 10});
  stand_at({-3, 0, 9});  // on the walled side, behind the wall's end
  car.info->ChakeDoorsFree(player_obj, false);
  EXPECT_EQ(player->CarDoor.get(), car.door[1]);
  EXPECT_EQ(car.info->busyDoor.get(), car.door[0]);
}

TEST_F(DoorChoice, FromTheFarSideTheWalkAroundPointsAreAddedAndWokenUp) {
  stand_at({3.5f, 0, 0});
  car.info->Doors = {car.door[0]};  // only the driver's door
  car.info->DoorsMainBones = {car.hinge[0]};
  car.info->ChakeDoorsFree(player_obj, false);
  EXPECT_EQ(player->CarDoor.get(), car.door[0]);
  // One door: no nearer-door test and no walk round; two doors: see below.
  car.info->Doors = {car.door[0], car.door[1]};
  car.info->DoorsMainBones = {car.hinge[0], car.hinge[1]};
  wall({2.4f, 0.5f, 0.4f}, {0.4f, 1, 1.2f});  // a low kerb wall blocks the right door
  player->CardoorMainBon = nullptr;
  car.info->ChakeDoorsFree(player_obj, false);
  EXPECT_EQ(player->CarDoor.get(), car.door[0]);
  ASSERT_EQ(player->GetDriverPathsEnter.size(), 5u);
  EXPECT_EQ(player->GetDriverPathsEnter[0].get(), car.door[0]);
  for (const auto& p : car.info->DriverPathsEnter) EXPECT_TRUE(p->active_self());
}

TEST_F(DoorChoice, SeatedTheDriverLeavesByTheFirstFreeDoor) {
  stand_at({4, 0, 0});  // nearer the right door, but inside the car nearness does not count
  car.info->InCar = true;
  car.info->ChakeDoorsFree(player_obj, false);
  EXPECT_EQ(player->CarDoor.get(), car.door[0]);
}

TEST_F(DoorChoice, AnOverturnedCarCountsAsUpsideDown) {
  struct Case {
    Vec3 euler;
    bool overturned;
  };
  for (const Case& c : {Case{{0, 0, 0}, false}, Case{{0, 90, 0}, false}, Case{{0, 0, 39}, false},
                        Case{{0, 0, 41}, true}, Case{{60, 0, 0}, true}, Case{{0, 0, 180}, true},
                        Case{{0, 0, 321}, false}}) {
    car.info->CarChap = false;
    car.root->set_local_euler(c.euler);
    car.info->CheakChap();
    EXPECT_EQ(car.info->CarChap, c.overturned) << c.euler.x << " " << c.euler.z;
  }
}

TEST_F(DoorChoice, ATapFromThirtyMetresOrMoreIsIgnored) {
  stand_at({-30.5f, 0, 0});
  car.info->ClickOnCar();
  EXPECT_FALSE(player->RequastEnterCar);
  EXPECT_EQ(player->CarObj.get(), nullptr);
  stand_at({-29, 0, 0});
  car.info->ClickOnCar();
  EXPECT_TRUE(player->RequastEnterCar);
}

TEST_F(DoorChoice, ALockedCarOrAWreckIgnoresTaps) {
  stand_at({-4, 0, 0});
  car.info->CanNotEnter = true;
  car.info->ClickOnCar();
  EXPECT_FALSE(player->RequastEnterCar);
  car.info->CanNotEnter = false;
  car.info->ExplosionCar();
  EXPECT_TRUE(car.info->ThisCarExplosion);
  EXPECT_EQ(car.root->tag(), "Untagged");
  car.info->ClickOnCar();
  EXPECT_FALSE(player->RequastEnterCar);
}

TEST_F(DoorChoice, AboutOneWheelInThreeLeavesAWreck) {
  int torn = 0, wheels = 0;
  for (int k = 0; k < 30; ++k) {
    FixtureCar c = make_car({10.0f + k * 6, 0.2f, 20}, 0, "Wreck");
    frame();
    c.info->ExplosionCar();
    for (auto* w : c.wheel) {
      ++wheels;
      if (!w->enabled()) ++torn;
    }
  }
  EXPECT_GT(torn, wheels / 6);
  EXPECT_LT(torn, wheels / 2);
}

TEST_F(DoorChoice, TheDriverInsideAWreckDies) {
  car.info->InCar = true;
  car.info->ExplosionCar();
  EXPECT_EQ(player->Health, 0);
}

}  // namespace
}  // namespace game_test
