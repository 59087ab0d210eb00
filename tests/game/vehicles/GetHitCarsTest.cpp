// A scenery piece that the player's car pushes in: by 0.2 m below 90 km/h,
// a metre more for every whole 90 km/h, never more than its most per hit and
// not once it has gone in all the way; slow cars, traffic and what is not a
// car push nothing; the reset puts it back.
#include "game/vehicles/GetHitCars.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "tests/game/vehicles/CarFixture.h"

namespace game_test {
namespace {

class GetHitCarsTest : public CarFixture {
 protected:
  GetHitCarsTest() {
    car = make_car({0, 0.2f, 0});
    take_wheel(car);
    rail = world.create_object("Rail");
    rail->set_position({0, 0, 20});
    rail->set_euler({-90, 0, 0});  // its own y along the world's -z
    auto* volume = rail->add_component<engine::BoxCollider>();
    volume->set_size({6, 0.8f, 1.4f});
    volume->set_trigger(true);
    push = rail->add_component<game::GetHitCars>();
    push->NeedHitPower = 20;
    push->MaxHitPower = 1.5f;
    push->MaxDamaged = 18;  // two metres in
    frame();
  }
  // The car's body collider enters the rail's volume at `kmh` on the speedometer.
  float hit_at(int kmh, const char* tag = "Car") {
    car.root->set_tag(tag);
    model->ShowSpeed = kmh;
    const float before = rail->position().z;
    engine::TriggerEvent e;
    e.other = car.root->get_component<engine::BoxCollider>();
    e.self_collider = rail->get_component<engine::BoxCollider>();
    push->on_trigger_enter(e);
    return before - rail->position().z;
  }

  FixtureCar car;
  SceneObject* rail = nullptr;
  game::GetHitCars* push = nullptr;
};

struct PushCase {
  int kmh;
  float metres;
};

class PushBySpeed : public GetHitCarsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushBySpeed, IsTheRuleOfWhole90KmHCappedAtTheMost) {
  EXPECT_NEAR(hit_at(GetParam().kmh), GetParam().metres, 1e-5f) << GetParam().kmh << " km/h";
  EXPECT_NEAR(rail->position().x, 0, 1e-5f) << "straight in, nowhere else";
  EXPECT_NEAR(rail->position().y, 0, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PushBySpeed,
                         ::testing::Values(PushCase{20, 0}, PushCase{21, 0.2f}, PushCase{60, 0.2f},
                                           PushCase{89, 0.2f}, PushCase{90, 1.2f},
                                           PushCase{179, 1.2f}, PushCase{180, 1.5f},
                                           PushCase{260, 1.5f}),
                         [](const auto& info) { return std::to_string(info.param.kmh) + "kmh"; });

TEST_F(GetHitCarsTest, TheHitPowerIsKeptUncappedAndTheCarsSpeedNoted) {
  hit_at(185);
  EXPECT_EQ(push->GetCarSpeed, 185);
  EXPECT_FLOAT_EQ(push->HitPower, 2.2f);
}

TEST_F(GetHitCarsTest, OnlyThePlayersCarPushesIt) {
  EXPECT_EQ(hit_at(120, "CarAI"), 0) << "a traffic car";
  model->set_enabled(false);  // he got out: nobody drives it
  EXPECT_EQ(hit_at(120), 0);
}

TEST_F(GetHitCarsTest, OnceInAllTheWayItHoldsAndTheResetPutsItBack) {
  EXPECT_NEAR(hit_at(100), 1.2f, 1e-5f);
  EXPECT_NEAR(hit_at(100), 1.2f, 1e-5f);  // from 18.8, not yet in all the way (18)
  EXPECT_EQ(hit_at(100), 0) << "in all the way";
  EXPECT_FALSE(push->enabled());
  push->Reset();
  EXPECT_NEAR(rail->position().z, 20, 1e-5f);
  EXPECT_TRUE(push->enabled());
  EXPECT_NEAR(hit_at(60), 0.2f, 1e-5f);
}

}  // namespace
}  // namespace game_test
