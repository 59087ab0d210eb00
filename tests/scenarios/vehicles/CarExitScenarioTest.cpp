// Leaving a car at a standstill, as a player does it: tap, accept, sit, then
// the exit button. Whatever the car, and whichever front door he leaves by,
// the player ends standing on the street beside that door within a few frames
// and stays there: nothing lifts him into the air.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/population/AIDeriverPoints.h"
#include "game/population/CarAiBasic.h"
#include "game/vehicles/CarsInfoController.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

enum class Side { Left, Right };

class CarExit : public PlayRun, public ::testing::WithParamInterface<const char*> {
 protected:
  // The kind under test stands where the city parks a car, facing a long straight street.
  void SetUp() override {
    start_in_city();
    game::CarsInfoController* parked = nullptr;
    for (auto* info : world.find_components<game::CarsInfoController>())
      if (engine::distance(info->object().position(), Vec3(485, 0, 100)) < 8) parked = info;
    ASSERT_NE(parked, nullptr);
    const Vec3 at = parked->object().position();
    const engine::Quat facing = parked->object().rotation();
    world.destroy(&parked->object());
    SceneObject* tpl = world.find_template(GetParam());
    ASSERT_NE(tpl, nullptr) << GetParam();
    car = world.instantiate(*tpl, at, facing);
    // A traffic model stands here as a story level places one for the player: without its
    // traffic AI and driver seat, which only the population manager sets going.
    if (auto* ai = car->get_component<game::CarAiBasic>()) world.destroy(ai);
    if (auto* seat = car->get_component_in_children<game::AIDeriverPoints>()) world.destroy(seat);
    simulate(1);
    info = car->get_component<game::CarsInfoController>();
    ASSERT_NE(info, nullptr);
  }

  float half_width() const {
    auto* body =
        info->ColliderAI ? info->ColliderAI->get_component<engine::BoxCollider>() : nullptr;
    return body ? body->size().x * 0.5f : 1;
  }

  float ground_below(Vec3 p) {
    auto* physics = world.system<engine::PhysicsWorld>();
    const int ground = world.layers().name_to_layer("Ground");
    auto hit =
        physics->raycast(p + Vec3(0, 2, 0), Vec3(0, -1, 0), 12, engine::LayerMask::only(ground));
    return hit ? hit->point.y : -1000;
  }

  // A wall of crates along the other side, so the door choice takes this one.
  void block_other_side(Side side) {
    const float out = (side == Side::Left ? 1.0f : -1.0f) * (half_width() + 1.2f);
    SceneObject* crate = world.create_object("Crate");
    crate->set_position_and_rotation(car->position() + car->right() * out + Vec3(0, 0.9f, 0),
                                     car->rotation());
    crate->add_component<engine::BoxCollider>()->set_size({0.4f, 1.8f, 6});
  }

  // Stands 5 m out of that side facing the car, taps it, accepts and waits to be seated.
  void get_in(Side side) {
    const float sign = side == Side::Right ? 1.0f : -1.0f;
    Vec3 spot = car->position() + car->right() * (sign * (half_width() + 4));
    spot.y = player_obj->position().y;
    player_obj->set_position(spot);
    player_obj->set_rotation(engine::look_rotation(-car->right() * sign));
    simulate(1.5f);  // the camera swings round behind
    // Once no traffic passes close by: the tap is for this car.
    ASSERT_TRUE(run_until(20, [&] {
      for (auto* c : world.find_components<game::CarAiBasic>())
        if (&c->object() != car && c->object().active_in_hierarchy() &&
            engine::distance(c->object().position(), car->position()) < 25)
          return false;
      return true;
    }));
    ASSERT_TRUE(camera && camera->Cm);
    const Vec3 px = camera->Cm->world_to_screen_point(car->position() + Vec3(0, 0.9f, 0));
    const std::string at =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at);
    simulate(0.1f);
    ASSERT_EQ(player->CarObj.get(), car) << "the tap reached the car";
    if (player->RequastEnterCar) {
      script("+1 click SetAcceptEnterCarBtn");
      simulate(0.1f);
    }
    ASSERT_TRUE(run_until(25, [&] { return player->drivering && player->endingEnterCar; }))
        << "seated";
    simulate(0.5f);
  }

  // Leaves by the exit button and follows the player's feet until 2 s after he is out.
  void get_out(const char* door_name) {
    script("+1 click BtnExit");
    ASSERT_TRUE(run_until(10, [&] {
      return !player->drivering && player_obj->parent() != car && controller()->enabled();
    })) << "out of the car";
    // Within a few frames of stepping out he is on the street...
    EXPECT_TRUE(run_until(0.2f, [&] { return feet_above_ground() < 0.1f; }))
        << "on the street within a few frames; feet " << feet_above_ground() << " m up";
    // ... and stays there.
    float highest = 0;
    run_until(2, [&] {
      highest = std::max(highest, feet_above_ground());
      return false;
    });
    EXPECT_LT(highest, 0.3f) << "never lifted off the street";
    EXPECT_FALSE(player->WatingActiveCC) << "nothing is left to lift the next exit";
    EXPECT_TRUE(controller()->is_grounded());
    EXPECT_TRUE(player->ExitComp);

    const Vec3 local = car->inverse_transform_point(player_obj->position());
    EXPECT_GT(std::abs(local.x), half_width()) << "outside the car";
    SceneObject* door = door_name ? info->door_named(door_name) : nullptr;
    if (door) {
      EXPECT_GT(local.x * door->local_position().x, 0) << "on the side of the door he used";
      Vec3 d = door->position() - player_obj->position();
      d.y = 0;
      EXPECT_LT(glm::length(d), 1.2f) << "beside the door";
    } else {
      EXPECT_LT(engine::distance(player_obj->position(), car->position()), 8) << "beside the car";
    }
  }

  float feet_above_ground() {
    return player_obj->position().y - ground_below(player_obj->position());
  }
  engine::CharacterController* controller() {
    return player_obj->get_component<engine::CharacterController>();
  }

  SceneObject* car = nullptr;
  game::CarsInfoController* info = nullptr;
};

TEST_P(CarExit, ThePlayerStepsOutOntoTheStreetBesideEitherDoor) {
  if (info->Doors.empty()) {
    // A vehicle without doors is boarded at once and left at its front-left corner.
    ASSERT_NO_FATAL_FAILURE(get_in(Side::Left));
    get_out(nullptr);
    return;
  }
  ASSERT_NO_FATAL_FAILURE(get_in(Side::Left));
  ASSERT_EQ(player->CarDoor->name(), "Door_FL");
  ASSERT_NO_FATAL_FAILURE(get_out("Door_FL"));

  block_other_side(Side::Right);
  ASSERT_NO_FATAL_FAILURE(get_in(Side::Right));
  ASSERT_EQ(player->CarDoor->name(), "Door_FR");
  get_out("Door_FR");
}

INSTANTIATE_TEST_SUITE_P(CityCars, CarExit,
                         ::testing::Values("Car_Sedan_Parked", "Car_Hatch_Parked",
                                           "Car_Taxi_Parked", "Car_Sedan", "Car_Hatch", "Car_Coupe",
                                           "Car_Taxi", "Car_PolicePatrol", "PoliceCar", "Ambulance",
                                           "Truck", "Bus"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param);
                         });

}  // namespace
}  // namespace scenario
