// Buoyancy and the water volume on a small world: the lift's rule, how high
// bodies ride, that they turn upright, and what the volume floats.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/environment/WaterPhys.h"
#include "game/environment/WaterSetFloater.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using engine::SceneObject;
using engine::Vec3;

TEST(WaterPhysRule, TheLiftGrowsWithDepthAndIsDampedBySpeed) {
  game::WaterPhys w;
  w.WaterLevel = -8;
  w.FloatTreshold = 3.5f;
  w.downeForce = -5;
  const Vec3 g(0, -9.81f, 0);
  struct Case {
    float height, vertical_speed, mass, lift;
  };
  // The share of lift is 1 - (height - level) / threshold - speed / 8, and the force is mass *
  // (9.81 * share + downeForce). At -9.75 that is 1 + 1.75 / 3.5 = 1.5, at -8 and sinking at 2 it
  // is 1.25. Where the share is zero or less the force is zero too, so downeForce never pulls down
  // a body that is out of reach.
  const Case cases[] = {
      {-4, 0, 10, 0},                         // above the lift's reach
      {-8 + 3.5f, 0, 10, 0},                  // at its edge
      {-8, 0, 10, 9.81f * 10 - 5 * 10},       // at the level: full lift
      {-9.75f, 0, 2, 9.81f * 2 * 1.5f - 10},  // deeper: more
      {-8, -2, 10, 9.81f * 10 * 1.25f - 50},  // sinking: more, to slow it
      {-8, 2, 10, 9.81f * 10 * 0.75f - 50},   // rising: less
  };
  for (const Case& c : cases) {
    const Vec3 f = w.buoyancy(c.height, c.vertical_speed, c.mass, g);
    EXPECT_NEAR(f.y, c.lift, 1e-3f) << "at " << c.height << " moving " << c.vertical_speed;
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(f.z, 0);
  }
}

class WaterTest : public GameFixture {
 protected:
  // The size is the same for each box, so the tests differ only in mass, place, turn and water
  // settings.
  SceneObject* box(const char* name, Vec3 at, float mass, Vec3 euler = {0, 0, 0}) {
    SceneObject* o = world.create_object(name);
    o->set_position_and_rotation(at, engine::quat_from_euler(euler));
    o->add_component<engine::BoxCollider>()->set_size({2, 1, 4});
    o->add_component<engine::RigidBody>()->set_mass(mass);
    return o;
  }
  game::WaterPhys* afloat(SceneObject* o, float level, float threshold, float down) {
    auto* w = o->add_component<game::WaterPhys>();
    w->WaterLevel = level;
    w->FloatTreshold = threshold;
    w->downeForce = down;
    return w;
  }
};

// Solved for the height, the balance is level + threshold * down / g: -8 - 3.5 * 5 / 9.81 = -9.78,
// and -10 - 1.5 * 8 / 9.81 = -11.22. Mass is a factor of both lift and weight and drops out, which
// the 1200 and 25 rows check.
TEST_F(WaterTest, ACarRidesNearTheSurfaceAndASwimmerLowerWhateverTheirMass) {
  struct Rides {
    float level, threshold, down, mass, height;
  };
  // Where the lift equals the weight: 1 - (h - level) / threshold = 1 - down / g.
  const Rides rides[] = {
      {-8, 3.5f, -5, 1200, -9.78f}, {-8, 3.5f, -5, 25, -9.78f}, {-10, 1.5f, -8, 80, -11.22f}};
  for (const Rides& r : rides) {
    SceneObject* o = box("Floater", {0, -8, 0}, r.mass);
    afloat(o, r.level, r.threshold, r.down);
    simulate(15);
    EXPECT_NEAR(o->position().y, r.height, 0.1f) << "mass " << r.mass;
    // A low speed shows that the body has come to rest and isn't just bobbing through the right
    // height.
    EXPECT_LT(std::abs(o->get_component<engine::RigidBody>()->velocity().y), 0.1f);
    // The next floater starts at the same spot, so this one has to be gone first or the two would
    // collide.
    world.destroy(o);
    frame();
  }
}

TEST_F(WaterTest, WhatFallsInUpsideDownTurnsUpright) {
  SceneObject* o = box("Car", {0, -9, 0}, 1200, {170, 0, 20});
  afloat(o, -8, 3.5f, -5);
  simulate(12);
  // An up.y of 0.95 allows a lean of about 18 degrees from the vertical.
  EXPECT_GT(o->up().y, 0.95f);
}

TEST_F(WaterTest, ABodyOfTheDeadFallingInSplashesAndFloatsAndNoRescueStarts) {
  SceneObject* splash = world.create_template("Water_Splash");
  SceneObject* water = world.create_object("Water");
  water->set_position({0, -13.5f, 0});
  auto* volume = water->add_component<engine::BoxCollider>();
  // The top face lies at -13.5 + 4 = -9.5. A body resting at -9.78 is half a metre tall on each
  // side of its centre, so it still reaches into the volume.
  volume->set_size({100, 8, 100});
  volume->set_trigger(true);
  auto* floater = water->add_component<game::WaterSetFloater>();
  floater->WaterSplash = splash;
  // A dead man, and a car's sensor volume that reaches into the water without the car.
  SceneObject* body = box("Body", {0, -5, 0}, 70);
  body->set_tag("PepDead");
  SceneObject* car = box("Car", {20, -2, 0}, 1200);
  // Kinematic, so gravity can't drop the car itself into the water and spoil the last check.
  car->get_component<engine::RigidBody>()->set_kinematic(true);
  SceneObject* sensor = car->add_child("Sensor");
  sensor->set_local_position({0, -6, 0});
  auto* sense = sensor->add_component<engine::BoxCollider>();
  sense->set_size({3, 3, 3});
  sense->set_trigger(true);
  frame();
  // Stops on the frame in which the body gets its WaterPhys, because the speed and splash checks
  // below are about the moment of entry.
  for (int f = 0; f < 300 && !body->get_component<game::WaterPhys>(); ++f) frame();
  ASSERT_NE(body->get_component<game::WaterPhys>(), nullptr) << "it fell in";
  auto* phys = body->get_component<game::WaterPhys>();
  EXPECT_EQ(phys->WaterLevel, -8);
  EXPECT_EQ(phys->FloatTreshold, 3.5f);
  EXPECT_EQ(phys->downeForce, -5);
  // A free fall of about 4 m would arrive at nearly 9 m/s, so this shows that the fall was broken.
  EXPECT_GT(body->get_component<engine::RigidBody>()->velocity().y, -1) << "stopped at the surface";
  const SceneObject* made = nullptr;
  // The template has the same name as its copies, so it must be left out of the search.
  for (SceneObject* o : world.objects())
    if (o->name() == "Water_Splash" && !o->is_template()) made = o;
  ASSERT_NE(made, nullptr);
  EXPECT_NEAR(made->position().y, body->position().y + 2, 0.3f) << "above where it went in";
  simulate(10);
  EXPECT_NEAR(body->position().y, -9.78f, 0.15f) << "afloat";
  EXPECT_FALSE(floater->ActiceForPlayer);
  EXPECT_EQ(car->get_component<game::WaterPhys>(), nullptr) << "a sensor is not the car";
}

}  // namespace
}  // namespace game_test
