// The follow camera on a small world: a player standing at the origin facing
// +z, its follow point 1.6 m up, and the rig behind it.
#include "game/player/FreeCameraPlayer.h"

#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/player/Player.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using game::FreeCameraPlayer;

// The rig is set to start in place, so most tests run briefly to let it settle and then change one
// thing. Contacts are handed to the rig directly and keys and touches go through the input queue,
// to be read on the next frame.
class FreeCameraPlayerTest : public GameFixture {
 protected:
  FreeCameraPlayerTest() {
    input = engine::install_input(world, {});
    player_obj = world.create_object("Player");
    player_obj->set_tag("Player");
    player_obj->add_component<engine::CharacterController>();
    follow = player_obj->add_child("CamFollow");
    // A child of the player, so the point the camera follows moves and turns with him.
    follow->set_local_position({0, 1.6f, 0});
    rig_obj = world.create_object("CameraRig");
    rig_obj->set_tag("Cam");
    // Already 4.5 m behind and 1.8 m above the follow point (3.4 - 1.6), so little is left to
    // settle.
    rig_obj->set_position({0, 3.4f, -4.5f});
    engine::SceneObject* pivot = rig_obj->add_child("Pivot");
    engine::SceneObject* cam_obj = pivot->add_child("MainCamera");
    cam_obj->set_tag("MainCamera");
    camera = cam_obj->add_component<engine::Camera>();
    rig = rig_obj->add_component<FreeCameraPlayer>();
    rig->CameraFollowObj = follow;
    rig->playerBody = player_obj->get_component<engine::CharacterController>();
    rig->EndFristLearp = true;  // start in place, no opening glide
  }
  engine::SceneObject* add_wall(const char* name, const char* tag, engine::Vec3 at,
                                engine::Vec3 size) {
    // Also used for cars and bodies: what the rig makes of the object depends on its tag, not on
    // the box.
    engine::SceneObject* o = world.create_object(name);
    o->set_tag(tag);
    o->set_position(at);
    o->add_component<engine::BoxCollider>()->set_size(size);
    return o;
  }
  // Object and root are the same, as for a collider that has no parent.
  engine::Contact touching(engine::SceneObject* other) {
    engine::Contact c;
    c.object = other;
    c.root = other;
    return c;
  }
  void press_v() {
    engine::InputEvent down;
    down.type = engine::InputEventType::KeyDown;
    down.key = engine::Key::V;
    input->queue(down);
    // The release gets its own frame, so the next call counts as a new press and not as the key
    // still held.
    frame();
    engine::InputEvent up = down;
    up.type = engine::InputEventType::KeyUp;
    input->queue(up);
    frame();
  }

  engine::InputSystem* input = nullptr;
  engine::SceneObject* player_obj = nullptr;
  engine::SceneObject* follow = nullptr;
  engine::SceneObject* rig_obj = nullptr;
  engine::Camera* camera = nullptr;
  FreeCameraPlayer* rig = nullptr;
};

TEST_F(FreeCameraPlayerTest, SitsBehindTheFollowPointAtTheChosenDistanceAndHeight) {
  simulate(1);
  // The player faces +z, so behind him is -z, and the height is added to the follow point's own
  // 1.6 m.
  engine::Vec3 expected =
      follow->position() + engine::Vec3(0, rig->Heightsets[0], -rig->Distances[0]);
  EXPECT_NEAR(engine::distance(rig_obj->position(), expected), 0, 0.01f);
  // Not 1, because the rig stands higher and looks down: towards a point 4.5 m ahead and 1.8 m
  // lower the value is about 0.93.
  EXPECT_GT(glm::dot(rig_obj->forward(), engine::Vec3(0, 0, 1)), 0.8f) << "it looks at the player";
}

TEST_F(FreeCameraPlayerTest, FollowsThePlayersTurnTowardsItsBack) {
  simulate(0.5f);
  player_obj->set_euler({0, 90, 0});
  simulate(4);
  // After a yaw of 90 degrees the player faces +x, so his back is towards -x and z returns to 0.
  // The turn is eased, hence the four seconds.
  EXPECT_NEAR(rig_obj->position().x, -rig->Distances[0], 0.05f);
  EXPECT_NEAR(rig_obj->position().z, 0, 0.05f);
}

TEST_F(FreeCameraPlayerTest, TheVKeyCyclesTheThreePositionsOnFoot) {
  frame();
  EXPECT_EQ(rig->IndexCamPos, 0);
  press_v();
  EXPECT_EQ(rig->IndexCamPos, 1);
  press_v();
  EXPECT_EQ(rig->IndexCamPos, 2);
  // The third press wraps from 2 to 0. The rig then needs time to travel back before its place is
  // compared.
  press_v();
  EXPECT_EQ(rig->IndexCamPos, 0);
  simulate(2);
  engine::Vec3 expected =
      follow->position() + engine::Vec3(0, rig->Heightsets[0], -rig->Distances[0]);
  EXPECT_NEAR(engine::distance(rig_obj->position(), expected), 0, 0.01f);
}

TEST_F(FreeCameraPlayerTest, TheVKeyDoesNothingWhileTheCarIsAirborne) {
  frame();
  rig->JumpDisAct = 14;  // beyond every car distance, so landing needs no reset
  rig->CarCamSets();
  rig->IsGroumdeCar = false;
  press_v();
  EXPECT_EQ(rig->IndexCamPos, 0);
  rig->IsGroumdeCar = true;
  frame();  // the camera notices the landing
  // The same key works again after landing, which shows that it was the flight and not the car
  // mode that blocked it.
  press_v();
  EXPECT_EQ(rig->IndexCamPos, 1);
}

TEST_F(FreeCameraPlayerTest, AWallTouchingTheRigClosesItToOneMetre) {
  frame();
  // The wall stands 30 m away and touches nothing, so the reported contact alone must set off the
  // closing in.
  engine::SceneObject* wall = add_wall("Wall", "Builldings", {0, 3, -30}, {4, 4, 1});
  rig->on_contact_begin(touching(wall));
  simulate(2);
  EXPECT_TRUE(rig->wallpush);
  EXPECT_FLOAT_EQ(rig->Distances[0], 1);
  EXPECT_LT(rig->Heightsets[0], 1.8f) << "it sinks as it closes in";
}

TEST_F(FreeCameraPlayerTest, ThePlayerOrACarTouchingTheRigNeverPushesIt) {
  frame();
  engine::SceneObject* car = add_wall("Car", "Car", {0, 3, -30}, {2, 2, 4});
  engine::SceneObject* body = add_wall("Body", "Player", {5, 3, -30}, {1, 2, 1});
  rig->on_contact_begin(touching(car));
  rig->on_contact_begin(touching(body));
  simulate(1);
  // Neither contact may be kept: an entry left in the list would go on counting as something
  // touching the rig.
  EXPECT_TRUE(rig->ListGish.empty());
  EXPECT_FALSE(rig->wallpush);
  EXPECT_FLOAT_EQ(rig->Distances[0], 4.5f);
}

TEST_F(FreeCameraPlayerTest, AfterTheWallTheDistanceGrowsBackAtOnePointEightMetresASecond) {
  frame();
  engine::SceneObject* wall = add_wall("Wall", "Builldings", {0, 3, -30}, {4, 4, 1});
  rig->on_contact_begin(touching(wall));
  simulate(2);
  ASSERT_FLOAT_EQ(rig->Distances[0], 1);
  rig->on_contact_end(touching(wall));
  simulate(0.5f);  // the backward ray runs every 5th frame
  // Read only after the growth has begun, so that the second measured next is growth from end to
  // end and yields the full 1.8 m.
  float before = rig->Distances[0];
  simulate(1);
  EXPECT_NEAR(rig->Distances[0] - before, 1.8f, 0.05f);
  // At least 2.8 m is reached by now, so under a second is needed for the rest; the remaining time
  // shows that the growth stops at 4.5.
  simulate(3);
  EXPECT_NEAR(rig->Distances[0], 4.5f, 0.05f);
  EXPECT_TRUE(rig->endReset);
}

TEST_F(FreeCameraPlayerTest, ABuildingBetweenTheCameraAndThePlayerIsFoundWithinFortyFrames) {
  // The rays see only the layers in this mask, so the building's layer has to be in it.
  rig->CollisionLy = engine::LayerMask::all();
  simulate(0.5f);
  add_wall("Building", "Builldings", {0, 3, -2.5f}, {6, 6, 0.5f});
  // Leaves the loop as soon as the building is found; the bound allows for the search not running
  // on every frame.
  for (int i = 0; i < 41 && !rig->targetHide; ++i) frame();
  EXPECT_TRUE(rig->targetHide);
  EXPECT_TRUE(rig->wallpush);
}

TEST_F(FreeCameraPlayerTest, TheCameraStandsShortOfAWallAtOnceAndEasesBackOutPastIt) {
  rig->CollisionLy = engine::LayerMask::all();
  rig_obj->set_layer(20);  // the rig on a layer of its own, as in the city
  simulate(0.5f);
  // The lens must hang below the rig, since it is moved by itself while the rig keeps its place.
  engine::SceneObject* cam = camera->object().parent() ? &camera->object() : nullptr;
  ASSERT_NE(cam, nullptr);
  // A wall 2 m behind the follow point, between it and the rig 4.5 m back.
  engine::SceneObject* wall = add_wall("Building", "Builldings", {0, 3, -2}, {6, 6, 0.4f});
  frame();
  // The wall is 0.4 m thick around z -2, so its near face is at -1.8 and the lens must be at least
  // 0.2 m clear of it, beyond -1.6.
  EXPECT_GT(cam->position().z, -1.8f + 0.2f) << "on the player's side of the wall, the same frame";
  // In its usual place the rig is about 4.85 m from the follow point (4.5 back and 1.8 up).
  EXPECT_LT(engine::distance(rig_obj->position(), follow->position()), 5.0f)
      << "the rig itself still stands where the tables put it";
  world.destroy(wall);
  frame();
  // Taken one frame after the wall has gone, so that only the easing is measured: half a second at
  // 3 m/s is 1.5 m.
  float from = engine::distance(cam->position(), follow->position());
  simulate(0.5f);
  float to = engine::distance(cam->position(), follow->position());
  EXPECT_NEAR(to - from, 1.5f, 0.1f) << "back out at 3 m/s, not at one jump";
  simulate(5);
  EXPECT_NEAR(engine::distance(cam->position(), rig_obj->position()), 0, 1e-3f) << "on the rig";
}

// Drag look: a fast drag in the upper half takes over the yaw only while the
// player stands still (or drives); a slow one changes nothing.
struct DragCase {
  const char* name;
  float anim_forward;  // the player's "Forward" this frame
  float pixels;        // horizontal movement per frame
  float screen_y;      // where the finger is, pixels from the top
  bool takes_over;
};

class DragLook : public FreeCameraPlayerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragLook, TakesOverTheYawOnlyWhenTheRuleSays) {
  const DragCase& c = GetParam();
  auto* player = player_obj->add_component<game::Player>();
  player->set_enabled(false);  // hold its "Forward" reading where the case puts it
  player->GetAnimForward = c.anim_forward;
  simulate(0.2f);
  engine::InputEvent e;
  e.type = engine::InputEventType::PointerDown;
  e.pointer = 1;
  e.position = {400, c.screen_y};
  input->queue(e);
  frame();
  // Collected over all five moves, because the flag need not stay set until the last one.
  bool took_over = false;
  for (int i = 1; i <= 5; ++i) {
    e.type = engine::InputEventType::PointerMove;
    // Positions are absolute, so each frame moves the finger by `pixels`: at 20 it goes from 400
    // to 500 in five frames.
    e.position = {400 + c.pixels * i, c.screen_y};
    input->queue(e);
    frame();
    took_over = took_over || rig->MouseMoveLook;
  }
  EXPECT_EQ(took_over, c.takes_over);
}

// Each case that is refused differs from the first in one value only (walking, speed or finger
// height), so a failure points to the rule that broke.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragLook,
    ::testing::Values(DragCase{"fast_drag_while_standing_turns", 0, 20, 100, true},
                      DragCase{"fast_drag_while_walking_does_not", 0.5f, 20, 100, false},
                      DragCase{"slow_drag_while_standing_does_not", 0, 3, 100, false},
                      DragCase{"fast_drag_in_the_lower_half_does_not", 0, 20, 600, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreeCameraPlayerTest, ATapSelectsACarOnFootAndNothingWhileDriving) {
  // The car is put on this layer and is expected to be selected, so the mask lists the layers a
  // tap can hit, whatever its name suggests.
  rig->LyIngoreClick = engine::LayerMask::only(9);
  engine::SceneObject* car = add_wall("ParkedCar", "Car", {0, 1, 8}, {2, 1.5f, 4});
  car->set_layer(9);
  car->add_component<game::CarsInfoController>();
  simulate(0.5f);
  auto tap_car = [&] {
    // Projected anew for every tap, because the camera may have moved since the last one.
    engine::Vec3 at = camera->world_to_screen_point(car->position());
    engine::InputEvent e;
    e.type = engine::InputEventType::PointerDown;
    e.pointer = 1;
    e.position = {at.x, at.y};
    input->queue(e);
    frame();
    e.type = engine::InputEventType::PointerUp;
    input->queue(e);
    frame();
  };
  // Driving comes first, while nothing is selected yet; the other way round, an earlier selection
  // could still be there and hide the result.
  rig->CarCamSets();
  tap_car();
  EXPECT_FALSE(rig->CarsInfoControllerSc) << "driving: taps select nothing";
  rig->PlayerCamSets();
  tap_car();
  EXPECT_EQ(rig->CarsInfoControllerSc.get(), car->get_component<game::CarsInfoController>());
}

TEST_F(FreeCameraPlayerTest, ALongFastCarJumpSlowsTimeAfterHalfASecondAndLandingRestoresIt) {
  engine::SceneObject* car = world.create_object("JumpingCar");
  auto* body = car->add_component<engine::RigidBody>();
  // Without gravity the body keeps its velocity, so the speed stays at 35 for the whole jump.
  body->set_use_gravity(false);
  frame();
  rig->CarTrans = car;
  rig->CarCamSets();
  body->set_velocity({0, 0, 35});
  rig->IsGroumdeCar = false;
  simulate(0.4f);
  EXPECT_EQ(world.time().time_scale, 1) << "not yet half a second in the air";
  // Brings the flight to 0.6 s, past the half second.
  simulate(0.2f);
  EXPECT_EQ(world.time().time_scale, rig->TimeSlow);
  rig->IsGroumdeCar = true;
  // One frame is enough: normal time returns at once on landing, without easing.
  frame();
  EXPECT_EQ(world.time().time_scale, 1);
}

TEST_F(FreeCameraPlayerTest, ASlowCarJumpKeepsNormalTime) {
  engine::SceneObject* car = world.create_object("HoppingCar");
  auto* body = car->add_component<engine::RigidBody>();
  body->set_use_gravity(false);
  frame();
  rig->CarTrans = car;
  rig->CarCamSets();
  body->set_velocity({0, 0, 20});
  rig->IsGroumdeCar = false;
  // Twice the half second that slows a fast jump, so only the lower speed of 20 can be what keeps
  // time normal.
  simulate(1);
  EXPECT_EQ(world.time().time_scale, 1);
}

struct RenderCase {
  const char* name;
  int render_dis;
  float far_clip;
};

class FarClip : public FreeCameraPlayerTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(FarClip, ComesFromTheStoredViewDistanceAboveOneHundred) {
  // Stored before the first frame, so the rig finds it when it starts.
  settings->set_int("RenderDis", GetParam().render_dis);
  // A value that none of the settings holds, so an untouched clip distance can be told from one
  // that was set.
  camera->far_clip = 777;
  frame();
  EXPECT_EQ(camera->far_clip, GetParam().far_clip);
}

// The limit itself is left out: 100 changes nothing, so a stored value has to be greater.
INSTANTIATE_TEST_SUITE_P(ViewDistance, FarClip,
                         ::testing::Values(RenderCase{"five_hundred_is_used", 500, 500},
                                           RenderCase{"one_hundred_is_ignored", 100, 777},
                                           RenderCase{"unset_is_ignored", 0, 777}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreeCameraPlayerTest, AFailureMakesTheCameraRiseAtTwoMetresASecond) {
  // Settled first, so the height gained afterwards comes from the rise alone.
  simulate(0.5f);
  rig->PlayrFail = true;
  float before = rig_obj->position().y;
  simulate(1);
  EXPECT_NEAR(rig_obj->position().y - before, 2, 0.05f);
}

}  // namespace
}  // namespace game_test
