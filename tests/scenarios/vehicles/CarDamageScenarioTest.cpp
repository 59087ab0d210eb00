// A car driven into a building wall at 60 km/h, again and again, through the
// driving panel's buttons: the front dents and loses its lamp, glass and
// bumper, the health falls, the engine smokes, the car catches fire and 12 s
// later explodes, killing the driver still inside or hurting the player who
// got out, and setting off the parked car beside it.
#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "game/population/AiControl.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarDamagedBones.h"
#include "game/weapons/Explosions.h"
#include "tests/scenarios/vehicles/CarRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kRunUp = 42;  // metres from the wall the car backs off to before each run

class CarDamageScenario : public CarRun {
 protected:
  void SetUp() override {
    start_in_city();
    // An empty street, as a level clears it: traffic would get in the way of the runs.
    auto* population = world.find_with_tag("AI_Control")->get_component<game::AiControl>();
    population->RemoveAllAI();
    population->set_enabled(false);
    car = parked_car_near({485, 0, 100});  // faces a long straight street
    ASSERT_NE(car, nullptr);
    car_obj = &car->object();
    damage = car_obj->get_component<game::CarDamagedBones>();
    ASSERT_NE(damage, nullptr);
    model = world.find_with_tag("CarsController")->get_component<game::CarController>();
    // A building's wall across the street, 45 m ahead.
    wall = world.create_object("TestBuildingWall");
    wall->set_tag("Builldings");
    wall->set_layer(10);
    wall->set_rotation(car_obj->rotation());
    wall->set_position(car_obj->position() + car_obj->forward() * 45.0f + Vec3(0, 3, 0));
    wall->add_component<engine::BoxCollider>()->set_size({16, 6, 1});
    take(*car);
  }

  // Full gas at the wall until the hit stops the car; returns the speed it hit at (km/h).
  int ram() {
    int top = 0;
    script("+1 press BtnGas");
    EXPECT_TRUE(run_until(20, [&] {
      top = std::max(top, model->ShowSpeed);
      return top > 30 && model->ShowSpeed < top - 25;
    })) << "the car reaches the wall";
    script("+1 release BtnGas");
    simulate(1);
    return top;
  }

  // Reverses to the run-up and stands still.
  void back_off() {
    script("+1 press BtnBrake");
    EXPECT_TRUE(run_until(30, [&] { return wall_distance() > kRunUp; }));
    script("+1 release BtnBrake");
    EXPECT_TRUE(run_until(10, [&] { return model->ShowSpeed == 0; })) << "it rolls to a stop";
  }

  float wall_distance() const { return engine::distance(car_obj->position(), wall->position()); }
  float front_dent() const {  // centimetres the deepest of the three front bones went in
    float z = 0;
    for (int i = 0; i < 3; ++i) z = std::max(z, damage->Bones[i]->local_position().z);
    return z;
  }
  bool playing(int effect) const {
    auto* p = damage->ParticlesDmg[effect].get();
    return p && p->is_emitting();
  }

  // Rams until the car burns; returns how many runs it took.
  int ram_until_burning() {
    int runs = 0;
    while (!damage->GetInstExplo && runs < 10) {
      back_off();
      ram();
      ++runs;
    }
    return runs;
  }

  // A parked car of the city's kind put down `metres` out of the burning car's left side.
  game::CarDamagedBones* parked_beside(float metres) {
    SceneObject* tpl = world.find_template("Car_Sedan_Parked");
    // Set back a little: the burning car's nose is at the wall.
    const Vec3 at = car_obj->position() - car_obj->right() * metres - car_obj->forward() * 0.5f;
    SceneObject* other = world.instantiate(*tpl, at, car_obj->rotation());
    return other->get_component<game::CarDamagedBones>();
  }

  game::CarsInfoController* car = nullptr;
  SceneObject* car_obj = nullptr;
  game::CarDamagedBones* damage = nullptr;
  game::CarController* model = nullptr;
  SceneObject* wall = nullptr;
};

TEST_F(CarDamageScenario, RammingAWallDentsTheFrontSmokesBurnsAndExplodesWithTheDriverInside) {
  SceneObject* lamp = car_obj->find_child("FrontLight_L");
  SceneObject* bumper = car_obj->find_child("Bumper_F");
  ASSERT_TRUE(lamp && bumper);
  ASSERT_TRUE(damage->Visible) << "the car is on screen";

  const int first = ram();
  EXPECT_GE(first, 55) << "the first run hits the wall at about 60 km/h";
  const float after_one = damage->Health;
  const float dent_one = front_dent();
  EXPECT_LT(after_one, 90) << "a fair share of health";
  EXPECT_GT(after_one, 65) << "not half of it: a car takes several such hits";
  EXPECT_GE(dent_one, 9.9f) << "the front bones went in, centimetres";
  for (int i = 3; i < 12; ++i)
    EXPECT_EQ(damage->Bones[i]->local_position().z, 0) << "the back, sides and roof stay";
  EXPECT_FALSE(lamp->active_self() && car_obj->find_descendant("Glass_Front")->active_self())
      << "glass or a lamp at the front broke";
  EXPECT_FALSE(bumper->is_child_of(car_obj)) << "the bumper fell off";
  EXPECT_NE(bumper->get_component<engine::RigidBody>(), nullptr);
  EXPECT_EQ(world.layers().name(bumper->layer()), "PartsOfCar");
  EXPECT_FALSE(playing(0)) << "no smoke yet";

  back_off();
  ram();
  EXPECT_LT(damage->Health, after_one) << "the second hit costs more";
  EXPECT_GT(front_dent(), dent_one) << "and dents deeper";

  while (damage->Health >= 30) {
    back_off();
    ram();
  }
  if (damage->Health > 10) {
    EXPECT_TRUE(playing(0)) << "below 30 the engine smokes";
  }

  const int runs = ram_until_burning();
  ASSERT_TRUE(damage->GetInstExplo) << "ramming on sets it on fire";
  EXPECT_LE(runs, 3);
  EXPECT_TRUE(playing(1)) << "it burns";
  EXPECT_FALSE(playing(0));
  EXPECT_FALSE(car->ThisCarExplosion);

  // The fuse burns for 12 s; the player stays at the wheel.
  float fuse = 0;
  ASSERT_TRUE(run_until(14, [&] {
    fuse += options.frame_seconds;
    return car->ThisCarExplosion;
  }));
  EXPECT_GT(fuse, 11.0f) << "about 12 s after it caught fire (the last run took a second)";
  EXPECT_LT(fuse, 12.1f);
  EXPECT_EQ(player->Health, 0) << "the driver dies with his car";
  EXPECT_EQ(car_obj->tag(), "Untagged") << "a wreck";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

TEST_F(CarDamageScenario, TheBlastHurtsThePlayerWhoGotOutAndSetsOffTheCarParkedBeside) {
  ram();
  ram_until_burning();
  ASSERT_TRUE(damage->GetInstExplo);
  // The player gets out and walks away from the burning car, back along the street.
  leave();
  script("+1 joystick MoveJoy 0 -1");
  ASSERT_TRUE(run_until(
      6, [&] { return flat_distance(player_obj->position(), car_obj->position()) > 6.5f; }));
  script("+1 joystick MoveJoy 0 0");
  simulate(1);  // he stops and stands
  ASSERT_FALSE(car->ThisCarExplosion) << "the fuse still burns";
  // On the right, within 9 m of the burning car and out of the player's reach of 11.1 m.
  game::CarDamagedBones* near_car = parked_beside(-8.5f);
  game::CarDamagedBones* far_car = parked_beside(9.4f);
  ASSERT_TRUE(near_car && far_car);
  auto* near_info = near_car->object().get_component<game::CarsInfoController>();

  // Where the player stood, and the blast, when each blast reached him (or went off).
  Vec3 player_at{0}, blast_at{0}, player_at_2{0}, blast_at_2{0};
  bool hit = false;
  ASSERT_TRUE(run_until(14, [&] {
    if (player->Health == 100) {
      player_at = player_obj->position();  // he stands still: where the blast finds him
    } else if (!hit) {
      blast_at = damage->GetInstExplo->position();  // as the blast threw the wreck
      hit = true;
    }
    if (!near_info->ThisCarExplosion) {
      player_at_2 = player_obj->position();
      if (near_car->GetInstExplo) blast_at_2 = near_car->GetInstExplo->position();
    }
    return near_info->ThisCarExplosion && player->Health < 100;
  }));
  simulate(0.5f);
  const float d = engine::distance(player_at, blast_at);
  ASSERT_GT(d, 5) << "standing clear of the car, not on it";
  ASSERT_LT(d, 11) << "but within reach of the blast";
  ASSERT_GT(engine::distance(player_at_2, blast_at_2), 11.2f) << "the second blast misses him";
  const int hurt = static_cast<int>(std::nearbyint(100 - 9 * d));
  EXPECT_EQ(player->Health, 100 - hurt) << "hurt by the blast, " << d << " m away";
  EXPECT_GT(player->Health, 0) << "and alive";
  EXPECT_TRUE(near_info->ThisCarExplosion) << "the car parked 6 m away goes off too";
  EXPECT_EQ(near_car->Health, 0);
  EXPECT_NEAR(
      far_car->Health,
      100 - std::nearbyint(100 - 10 * engine::distance(far_car->object().position(), blast_at)), 1)
      << "the car 9.4 m away only loses health";
  EXPECT_FALSE(far_car->object().get_component<game::CarsInfoController>()->ThisCarExplosion);
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

}  // namespace
}  // namespace scenario
