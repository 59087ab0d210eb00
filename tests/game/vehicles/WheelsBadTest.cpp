// Tyres on the fixture car: a burst (by a shot's call or a bullet in the
// wheel's trigger) pops once, tilts the mesh and takes the tyre down to its
// rim at its own pace with a burst tyre's grip and drag; the repair puts all of
// it back and the tyre can burst again; the driving model leaves a burst tyre's
// grip alone, also when it burst before the player got in.
#include "game/vehicles/Wheels_Bad.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "tests/game/vehicles/CarFixture.h"

namespace game_test {
namespace {

class WheelsBadTest : public CarFixture {
 protected:
  WheelsBadTest() {
    engine::install_audio(world, {false, true});
    car = make_car({0, 0.2f, 0});
    for (int i = 0; i < 4; ++i) {
      SceneObject& w = car.wheel[i]->object();
      auto* sound = w.add_component<engine::AudioSource>();
      sound->clip =
          engine::AudioClip::from_samples(std::vector<float>(2205, 0.1f), 22050, 1, "bang");
      auto* trigger = w.add_component<engine::SphereCollider>();
      trigger->set_radius(0.28f);
      trigger->set_trigger(true);
      tyre[i] = w.add_component<game::Wheels_Bad>();
      tyre[i]->ThisWheel = car.wheel[i];
      tyre[i]->WheelTrans = car.info->WheelTransform[i];
      tyre[i]->GetAudioSource = sound;
      tyre[i]->PancharRadius = 0.25f;
      tyre[i]->SpeedPanchar = 0.2f;  // 0.1 m in half a second
      tyre[i]->WheelExtremumSlip = 0.3f;
      tyre[i]->PancharDrag = 0.15f;
      tyre[i]->Offset = {0, 0, 8};
    }
    simulate(0.5f);  // the car settles; the tyres start and wait
  }
  engine::Quat tilt(int i) const { return car.info->WheelTransform[i]->child(0)->local_rotation(); }

  FixtureCar car;
  game::Wheels_Bad* tyre[4] = {};
};

TEST_F(WheelsBadTest, ASoundTyreWaitsWithItsStartRadiusAndGripNoted) {
  for (game::Wheels_Bad* t : tyre) {
    EXPECT_FALSE(t->enabled());
    EXPECT_FALSE(t->Panchar);
    EXPECT_FLOAT_EQ(t->FristRadius, 0.35f);
    EXPECT_EQ(t->FristSideFriction.stiffness, car.wheel[0]->sideways_friction().stiffness);
    EXPECT_FLOAT_EQ(t->pop.stiffness, 0.3f);
    EXPECT_EQ(t->pop.extremum_slip, t->FristSideFriction.extremum_slip) << "the same curve";
  }
}

TEST_F(WheelsBadTest, AShotTwiceBurstsOnceAndTheTyreGoesDownToItsRimAtItsPace) {
  const engine::Quat upright = tilt(0);
  tyre[0]->SetPanchar();
  EXPECT_TRUE(tyre[0]->Panchar);
  EXPECT_TRUE(tyre[0]->GetAudioSource->is_playing()) << "the bang";
  const engine::Quat leaning = tilt(0);
  EXPECT_NEAR(engine::angle_between(upright, leaning), 8, 0.01f);
  simulate(0.25f);
  tyre[0]->GetAudioSource->stop();
  tyre[0]->SetPanchar();  // shot again
  EXPECT_FALSE(tyre[0]->GetAudioSource->is_playing()) << "no second bang";
  EXPECT_NEAR(engine::angle_between(tilt(0), leaning), 0, 0.01f) << "no second lean";
  // 0.2 m/s from 0.35 m: 0.30 m after a quarter second, the 0.25 m rim after half a second.
  EXPECT_NEAR(car.wheel[0]->radius, 0.30f, 0.01f);
  EXPECT_TRUE(tyre[0]->enabled());
  simulate(0.3f);
  EXPECT_FLOAT_EQ(car.wheel[0]->radius, 0.25f) << "on its rim, no lower";
  simulate(0.1f);
  EXPECT_FALSE(tyre[0]->enabled()) << "done going down";
  for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(car.wheel[i]->radius, 0.35f) << "only that one";
}

TEST_F(WheelsBadTest, ABurstTyreGripsLessAndDragsARepairedOneGripsAndRollsAgainAndCanBurstAgain) {
  const engine::WheelFrictionCurve sound = car.wheel[1]->sideways_friction();
  const engine::Quat upright = tilt(1);
  tyre[1]->SetPanchar();
  simulate(1);
  EXPECT_FLOAT_EQ(car.wheel[1]->sideways_friction().stiffness, 0.3f);
  EXPECT_FLOAT_EQ(car.wheel[1]->rolling_resistance, 0.15f);
  tyre[1]->ResetWheel();
  EXPECT_FALSE(tyre[1]->Panchar);
  EXPECT_FALSE(tyre[1]->enabled());
  EXPECT_FLOAT_EQ(car.wheel[1]->radius, 0.35f);
  EXPECT_EQ(car.wheel[1]->sideways_friction().stiffness, sound.stiffness);
  EXPECT_EQ(car.wheel[1]->rolling_resistance, 0);
  EXPECT_NEAR(engine::angle_between(tilt(1), upright), 0, 0.01f) << "upright again";
  tyre[1]->ResetWheel();  // a sound tyre repaired stays as it is
  EXPECT_NEAR(engine::angle_between(tilt(1), upright), 0, 0.01f);
  tyre[1]->GetAudioSource->stop();
  tyre[1]->SetPanchar();
  EXPECT_TRUE(tyre[1]->Panchar);
  EXPECT_TRUE(tyre[1]->GetAudioSource->is_playing()) << "it bursts again";
  simulate(1);
  EXPECT_FLOAT_EQ(car.wheel[1]->radius, 0.25f);
}

TEST_F(WheelsBadTest, ABulletInTheWheelsTriggerBurstsItAndOtherThingsDoNot) {
  auto throw_at = [&](const char* tag, int wheel) {
    SceneObject* o = world.create_object(tag);
    o->set_tag(tag);
    o->set_position(car.wheel[wheel]->object().position() + Vec3(2, 0, 0));
    o->add_component<engine::SphereCollider>()->set_radius(0.02f);
    auto* body = o->add_component<engine::RigidBody>();
    body->set_mass(0.1f);
    body->set_use_gravity(false);
    body->set_velocity({-20, 0, 0});
    simulate(0.2f);
  };
  throw_at("Untagged", 1);
  EXPECT_FALSE(tyre[1]->Panchar) << "a stone";
  throw_at("Bullet", 1);
  EXPECT_TRUE(tyre[1]->Panchar);
  EXPECT_FALSE(tyre[0]->Panchar);
}

struct RimCase {
  const char* name;
  float set;       // PancharRadius before the tyre starts
  float expected;  // the rim it goes down to
};

class RimRadius : public CarFixture, public ::testing::WithParamInterface<RimCase> {};

TEST_P(RimRadius, IsTheSetOneOrHalfTheTyreWhenNoneOrTheTyreItselfIsSet) {
  FixtureCar c = make_car({0, 0.2f, 0});
  auto* t = c.wheel[0]->object().add_component<game::Wheels_Bad>();
  t->ThisWheel = c.wheel[0];
  t->PancharRadius = GetParam().set;
  t->SpeedPanchar = 1;
  simulate(0.2f);
  t->SetPanchar();
  simulate(1);
  EXPECT_FLOAT_EQ(c.wheel[0]->radius, GetParam().expected);
  EXPECT_GT(c.wheel[0]->radius, 0);
}

INSTANTIATE_TEST_SUITE_P(Rims, RimRadius,
                         ::testing::Values(RimCase{"Set", 0.2f, 0.2f},
                                           RimCase{"TheTyreItself", 0.35f, 0.175f},
                                           RimCase{"None", 0, 0.175f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WheelsBadTest, ATyreBurstBeforeThePlayerGetsInKeepsItsGripWhileHeDrives) {
  tyre[2]->SetPanchar();  // a rear one: the driving model's record comes from the rear
  simulate(1);
  take_wheel(car);
  EXPECT_FLOAT_EQ(model->getwheelsFristRadius[2], 0.35f) << "its own start, not its rim";
  model->Go();
  simulate(1);
  EXPECT_FLOAT_EQ(car.wheel[2]->sideways_friction().stiffness, 0.3f) << "still burst";
  EXPECT_EQ(car.wheel[0]->sideways_friction().stiffness, tyre[0]->FristSideFriction.stiffness)
      << "the left front shares the rear record: a sound tyre's";
  tyre[2]->ResetWheel();  // repaired while he drives: the model looks after it again
  model->HandBrakDowne();
  frame();
  EXPECT_FLOAT_EQ(car.wheel[2]->sideways_friction().stiffness, model->SetFractionsHandBrak);
}

}  // namespace
}  // namespace game_test
