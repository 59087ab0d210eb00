// The player drives into a pedestrian standing in the road: at 50 km/h he is
// knocked flat, hurt or killed by the speed of the hit, and lies on the street;
// at a walking pace the car only startles him. The player drives with the
// driving panel's buttons.
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/vehicles/CarController.h"
#include "tests/scenarios/vehicles/CarRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

class KnockDown : public CarRun {
 protected:
  void SetUp() override {
    start_in_city();
    SceneObject* cars = world.find_with_tag("CarsController");
    model = cars ? cars->get_component<game::CarController>() : nullptr;
    ASSERT_NE(model, nullptr);
    SceneObject* ai = world.find_with_tag("AI_Control");
    manager = ai ? ai->get_component<game::AiControl>() : nullptr;
    ASSERT_NE(manager, nullptr);
    car = parked_car_near({485, 0, 100});  // faces a long straight street
    ASSERT_NE(car, nullptr);
    take(*car);
  }

  // A pedestrian of the city, standing in the road `metres` ahead of the car, across it.
  game::AIPepolCity* pedestrian_ahead(float metres) {
    game::AIPepolCity* p = nullptr;
    for (const auto& r : manager->AllPepolInCity) {
      auto* c = r && r->active_self() ? r->get_component<game::AIPepolCity>() : nullptr;
      if (c && !c->CarDrivering && !c->UseForDrivers && !c->Police) p = c;
    }
    if (!p) return nullptr;
    SceneObject& c = car->object();
    Vec3 spot = c.position() + c.forward() * metres;
    spot.y = manager->ground_height(spot);
    p->object().set_position(spot);
    p->object().set_rotation(engine::look_rotation(c.right()));
    p->GetAction = "Idle";
    return p;
  }

  float car_kmh() { return glm::length(car->Rb->velocity()) * 3.6f; }

  game::CarController* model = nullptr;
  game::AiControl* manager = nullptr;
  game::CarsInfoController* car = nullptr;
};

TEST_F(KnockDown, AtFiftyKilometresAnHourHeIsKnockedFlatHurtOrKilledAndLiesInTheStreet) {
  script("+1 press BtnGas");
  ASSERT_TRUE(run_until(10, [&] { return model->ShowSpeed >= 50; })) << "up to 50 km/h";
  game::AIPepolCity* p = pedestrian_ahead(7);
  ASSERT_NE(p, nullptr);
  SceneObject& body = p->object();
  engine::Ref<SceneObject> ref(&body);
  float impact_kmh = 0;
  ASSERT_TRUE(run_until(2, [&] {
    impact_kmh = car_kmh();
    return p->HitCar;
  })) << "the car hits him";
  script("+1 release BtnGas\n+2 press BtnBrake");
  EXPECT_GT(impact_kmh, 45);
  EXPECT_LT(impact_kmh, 65);
  EXPECT_EQ(p->Health, 100 - static_cast<int>(std::nearbyint(p->SpeedHitCar + 30)))
      << "the speed of the hit and 30 more";
  EXPECT_NEAR(p->SpeedHitCar, impact_kmh, 6);
  EXPECT_EQ(body.layer(), 27) << "with the bodies";
  EXPECT_EQ(p->CarHit.get(), &car->object());
  EXPECT_EQ(p->Zareb.get(), player_obj) << "the player, driving the car";
  ASSERT_TRUE(run_until(4, [&] {
    return scenario::state_of(body) == "BigHit" && p->RR && glm::length(p->RR->velocity()) < 0.2f;
  })) << "thrown down, he comes to rest";
  EXPECT_NEAR(body.position().y, manager->ground_height(body.position()), 0.15f) << "on the street";
  SceneObject* hips = body.find_descendant("Hips");
  ASSERT_NE(hips, nullptr);
  EXPECT_LT(hips->position().y - manager->ground_height(hips->position()), 0.5f) << "lying";

  // Hurt, he gets up three seconds after the car has gone from him.
  ASSERT_GT(p->Health, 0) << "at this speed he lives, hurt";
  ASSERT_TRUE(run_until(8, [&] { return !p->HitCar; })) << "he gets up";
  EXPECT_EQ(body.layer(), 17);
  EXPECT_FALSE(p->RR);
  EXPECT_TRUE(p->crc->enabled());
  simulate(1);
  EXPECT_NE(scenario::state_of(body), "BigHit");
  EXPECT_EQ(watch->report()["violations"], 0) << watch->report().dump();
}

TEST_F(KnockDown, AtAWalkingPaceTheCarOnlyStartlesHim) {
  game::AIPepolCity* p = pedestrian_ahead(3.2f);
  ASSERT_NE(p, nullptr);
  SceneObject& body = p->object();
  // Touches of gas, and the car rolls into him at a walking pace.
  std::string gas = "+1 press BtnGas\n+20 release BtnGas\n";
  for (int f = 24; f < 240; f += 14)
    gas +=
        "+" + std::to_string(f) + " press BtnGas\n+" + std::to_string(f + 10) + " release BtnGas\n";
  script(gas);
  float at_touch = 0;
  ASSERT_TRUE(run_until(4, [&] {
    at_touch = car_kmh();
    return !p->ListHitOtherRb.empty();
  })) << "the car reaches him";
  script("+1 release BtnGas");
  EXPECT_GT(at_touch, 2) << "moving";
  EXPECT_LT(at_touch, 6) << "no faster than walking";
  bool startled = false;
  run_until(1.5f, [&] {
    startled = startled || p->anim()->get_int("Tars") > 0 ||
               p->anim()->current_state().has_tag("Tars") || p->Farar;
    EXPECT_FALSE(p->HitCar) << "not knocked down";
    return false;
  });
  EXPECT_TRUE(startled) << "he starts back from the car";
  EXPECT_FALSE(p->HitCar) << "not knocked down";
  EXPECT_EQ(p->Health, 100);
  EXPECT_EQ(body.layer(), 17);
  EXPECT_EQ(watch->report()["violations"], 0) << watch->report().dump();
}

}  // namespace
}  // namespace scenario
