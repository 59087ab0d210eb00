// Tyres and barriers in the real city: the player taps a parked car's front
// tyre with his pistol drawn and fires: it bangs and goes down to its rim, and
// the car he then drives straight pulls to that side, against the same drive
// on sound tyres; a car driven into a quay barrier pushes it in by the amount
// its speed gives.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "game/population/AiControl.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/vehicles/GetHitCars.h"
#include "game/vehicles/Wheels_Bad.h"
#include "game/weapons/WeaponsList.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

class TyreScenario : public PlayRun {
 protected:
  void SetUp() override {
    start_in_city();
    // An empty street, as a level clears it: traffic in the lane would spoil the straight drive.
    auto* population = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
    population->RemoveAllAI();
    population->set_enabled(false);
    model = world.find_with_tag("CarsController")->get_component<game::CarController>();
    car = world.find_by_name("Parked_4");  // at the kerb of the long east street, facing north
    ASSERT_NE(car, nullptr);
    info = car->get_component<game::CarsInfoController>();
    start_at = car->position();
    start_heading = engine::euler_from_quat(car->rotation()).y;
  }

  // How the car turned and slid aside over a drive straight ahead.
  struct Drift {
    float degrees;  // heading change, negative to the left
    float metres;   // sideways from the line it started on, negative to the left
  };

  // Takes the car, drives it straight with the gas held for `seconds`, stops and gets out.
  Drift drive_straight(float seconds) {
    board(*car);
    const Vec3 from = car->position(), right = car->right();
    const float heading = engine::euler_from_quat(car->rotation()).y;
    script("+1 press BtnGas\n+" + std::to_string(static_cast<int>(seconds * 60)) +
           " release BtnGas");
    simulate(seconds);
    Drift d{engine::delta_angle(heading, engine::euler_from_quat(car->rotation()).y),
            glm::dot(car->position() - from, right)};
    top_kmh = model->ShowSpeed;
    script("+1 press BtnBrake");
    run_until(8, [&] { return model->ShowSpeed == 0; });
    script("+1 release BtnBrake\n+2 click BtnExit");
    run_until(10, [&] { return player->ExitComp && !player->drivering; });
    return d;
  }

  // The car back where it was parked, at rest.
  void park_again() {
    car->set_position_and_rotation(start_at, engine::quat_from_euler({0, start_heading, 0}));
    info->Rb->set_velocity({0, 0, 0});
    info->Rb->set_angular_velocity({0, 0, 0});
    simulate(1);
  }

  void tap_at(Vec3 point) {
    const Vec3 px = camera->Cm->world_to_screen_point(point);
    const std::string at =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    script("+1 pointer_down 1 " + at + "\n+2 pointer_up 1 " + at);
    simulate(0.1f);
  }

  game::CarController* model = nullptr;
  SceneObject* car = nullptr;
  game::CarsInfoController* info = nullptr;
  Vec3 start_at{0};
  float start_heading = 0;
  int top_kmh = 0;
};

TEST_F(TyreScenario, AShotFrontTyreGoesDownToItsRimAndTheCarPullsToThatSide) {
  const Drift sound = drive_straight(4);
  EXPECT_GT(top_kmh, 35) << "a real drive";
  EXPECT_LT(std::abs(sound.degrees), 1.5f) << "on sound tyres it runs straight";
  park_again();

  // The pistol drawn, 4 m out from the left front tyre, facing it.
  auto* list = player_obj->get_component<game::WeaponsList>();
  list->InstNewGuns(1);
  script("+1 click BtnNextWeapon");
  simulate(0.3f);
  ASSERT_TRUE(player->GunUp);
  auto* tyre = info->Wheels[0]->object().get_component<game::Wheels_Bad>();
  ASSERT_NE(tyre, nullptr);
  const Vec3 wheel = tyre->middle();
  Vec3 spot = wheel - car->right() * 4.0f;
  spot.y = player_obj->position().y;
  player_obj->set_position(spot);
  Vec3 to = wheel - spot;
  to.y = 0;
  player_obj->set_rotation(engine::look_rotation(to));
  simulate(1.5f);  // the camera comes round behind him
  tap_at(wheel);
  ASSERT_EQ(player->ShootTarget.get(), &tyre->object()) << "the tyre is his target";

  bool bang = false;
  script("+1 key_down F");
  ASSERT_TRUE(run_until(3, [&] {
    bang = bang || (tyre->GetAudioSource && tyre->GetAudioSource->is_playing());
    return tyre->Panchar;
  })) << "a shot bursts it";
  script("+1 key_up F");
  simulate(0.1f);
  bang = bang || tyre->GetAudioSource->is_playing();
  EXPECT_TRUE(bang) << "it bangs";
  EXPECT_FALSE(player->ShootTarget) << "a burst tyre is no target any more";
  ASSERT_TRUE(run_until(2, [&] { return info->Wheels[0]->radius <= tyre->PancharRadius; }))
      << "down to its rim";
  for (int i = 1; i < 4; ++i)
    EXPECT_FLOAT_EQ(info->Wheels[i]->radius, tyre->FristRadius) << "wheel " << i << " is sound";
  script("+1 click BtnNextWeapon\n+10 click BtnNextWeapon\n+20 click BtnNextWeapon");
  simulate(0.5f);  // the gun put away again

  const Drift burst = drive_straight(4);
  // Hands off the wheel for 4 s at town speed: some 3 degrees and nearly a metre.
  EXPECT_LT(burst.degrees, sound.degrees - 2) << "it pulls to the left";
  EXPECT_LT(burst.metres, sound.metres - 0.5f) << "and runs off to the left";
  EXPECT_FLOAT_EQ(info->Wheels[0]->sideways_friction().stiffness, tyre->pop.stiffness)
      << "the burst tyre's grip all the while he drove";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

struct Ram {
  const char* name;
  float kmh;
  float metres;  // how far the barrier goes in
};

class BarrierRam : public TyreScenario, public ::testing::WithParamInterface<Ram> {};

TEST_P(BarrierRam, PushesTheQuayBarrierInByWhatItsSpeedGives) {
  SceneObject* barrier = world.find_by_name("Barrier_3");
  ASSERT_NE(barrier, nullptr);
  auto* push = barrier->get_component<game::GetHitCars>();
  ASSERT_NE(push, nullptr);
  const Vec3 before = barrier->position();
  board(*car);
  // Lined up 5 m north of the barrier, heading south at the speed, rolling on.
  car->set_position_and_rotation(before + Vec3(0, 0.4f, 5), engine::quat_from_euler({0, 180, 0}));
  info->Rb->set_angular_velocity({0, 0, 0});
  info->Rb->set_velocity(car->forward() * (GetParam().kmh / 3.6f));
  int entry_kmh = 0;  // the car's speed as it went in (later touches note slower ones)
  run_until(1.5f, [&] {
    entry_kmh = std::max(entry_kmh, push->GetCarSpeed);
    return false;
  });
  EXPECT_NEAR(entry_kmh, GetParam().kmh, 3) << "the speedometer as it went in";
  const Vec3 moved = barrier->position() - before;
  EXPECT_NEAR(moved.z, -GetParam().metres, 1e-3f) << "in towards the canal";
  EXPECT_NEAR(moved.x, 0, 1e-3f);
  EXPECT_NEAR(moved.y, 0, 1e-3f);
  EXPECT_GT(car->position().z, barrier->position().z) << "the barrier holds the car";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

INSTANTIATE_TEST_SUITE_P(Speeds, BarrierRam,
                         ::testing::Values(Ram{"At60", 60, 0.2f}, Ram{"At100", 100, 1.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
