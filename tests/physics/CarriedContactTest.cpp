// A collider hanging below a character controller with no body of its own (a
// foot) moves with the character and reports contacts with what it lands on.
#include "engine/physics/CharacterController.h"
#include "engine/physics/internal/Impl.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {

namespace {

// Walks its character forward at a steady speed, one move per step.
class Stroll : public Behaviour {
  ENGINE_COMPONENT(Stroll)
 public:
  Vec3 velocity{0, 0, 1};
  void on_physics_step() override {
    object().get_component<CharacterController>()->move(velocity * dt());
  }
};

constexpr float kFootRadius = 0.05f;
const Vec3 kLowered{0, kFootRadius, 0};  // the sole on the ground
const Vec3 kLifted{0, 0.25f, 0};

}  // namespace

class CarriedContactTest : public PhysicsFixture {
 protected:
  // A character standing at `at` with a foot two objects below it (as a foot hangs
  // from the leg bones), lowered; a listener on the foot if asked.
  void make_walker(Vec3 at, bool trigger_foot, bool listening) {
    walker = world.create_object("Walker");
    walker->set_position(at);
    controller = walker->add_component<CharacterController>();
    controller->set_radius(0.3f);
    controller->set_height(1.8f);
    controller->set_center({0, 0.9f, 0});
    stroll = walker->add_component<Stroll>();
    SceneObject* leg = world.create_object("Leg");
    leg->set_parent(walker, false);
    foot = world.create_object("Foot");
    foot->set_parent(leg, false);
    foot->set_local_position(kLowered);
    auto* sphere = foot->add_component<SphereCollider>();
    sphere->set_radius(kFootRadius);
    sphere->set_trigger(trigger_foot);
    foot_collider = sphere;
    if (listening) heard = listen(foot);
  }
  // Lowers and lifts the foot `landings` times while walking, a few steps each way.
  void steps(int landings) {
    for (int i = 0; i < landings; ++i) {
      foot->set_local_position(kLowered);
      step(4);
      foot->set_local_position(kLifted);
      step(4);
    }
  }

  SceneObject* walker = nullptr;
  SceneObject* foot = nullptr;
  CharacterController* controller = nullptr;
  Stroll* stroll = nullptr;
  Collider* foot_collider = nullptr;
  Listener* heard = nullptr;
};

class CarriedLandingTest : public CarriedContactTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CarriedLandingTest, EachLandingBeginsOneContactAndEachLiftEndsIt) {
  SceneObject* g = ground();
  make_walker({0, 0, 0}, GetParam(), true);
  foot->set_local_position(kLifted);
  step(2);
  ASSERT_TRUE(heard->events.empty());
  steps(4);
  EXPECT_EQ(heard->count("begin:Ground"), 4);
  EXPECT_EQ(heard->count("end:Ground"), 4);
  EXPECT_EQ(int(heard->events.size()), 8);
  for (size_t i = 0; i < heard->events.size(); ++i)
    EXPECT_EQ(heard->events[i], i % 2 == 0 ? "begin:Ground" : "end:Ground") << i;
  // One more landing, to compare with where the foot came down.
  foot->set_local_position(kLowered);
  step(1);
  ASSERT_EQ(heard->begins.size(), 5u);
  const Contact& c = heard->begins.back();
  EXPECT_EQ(c.collider, g->get_component<BoxCollider>());
  EXPECT_EQ(c.object, g);
  EXPECT_EQ(c.root, g);
  EXPECT_EQ(c.body, nullptr);
  EXPECT_EQ(c.self_collider, foot_collider);
  ASSERT_EQ(c.contacts.size(), 1u);
  Vec3 sole = foot->position() - Vec3(0, kFootRadius, 0);
  EXPECT_NEAR(c.contacts[0].point.x, sole.x, 0.02f);
  EXPECT_NEAR(c.contacts[0].point.y, 0, 0.02f);
  EXPECT_NEAR(c.contacts[0].point.z, sole.z, 0.02f);
  EXPECT_GT(c.contacts[0].normal.y, 0.99f) << "from the ground up towards the foot";
  // The character keeps its skin width above the ground, and its foot with it.
  EXPECT_NEAR(c.contacts[0].separation, controller->skin_width(), 0.01f);
  // The ground stands still; the character walks at 1 m/s along +z.
  EXPECT_NEAR(c.relative_velocity.x, 0, 0.05f);
  EXPECT_NEAR(c.relative_velocity.y, 0, 0.05f);
  EXPECT_NEAR(c.relative_velocity.z, -1, 0.05f);
  EXPECT_GT(walker->position().z, 0.5f) << "the character walked";
}

TEST_P(CarriedLandingTest, AFootRestingOnTheGroundStaysOneContact) {
  ground();
  make_walker({0, 0, 0}, GetParam(), true);
  step(30);
  EXPECT_EQ(heard->count("begin:"), 1);
  EXPECT_EQ(heard->count("end:"), 0);
}

INSTANTIATE_TEST_SUITE_P(Feet, CarriedLandingTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Trigger" : "Solid"; });

TEST_F(CarriedContactTest, AFootOverNothingHearsNothing) {
  ground(-5);  // far below the foot
  make_walker({0, 0, 0}, true, true);
  stroll->velocity = Vec3(0);  // held in the air
  steps(3);
  EXPECT_TRUE(heard->events.empty());
}

TEST_F(CarriedContactTest, AFootNobodyListensToMakesNoPairs) {
  SceneObject* g = ground();
  Listener* ground_heard = listen(g);
  make_walker({0, 0, 0}, true, false);
  Listener* walker_heard = listen(walker);
  steps(3);
  EXPECT_EQ(ground_heard->count("begin:"), 0);
  EXPECT_EQ(walker_heard->count("begin:"), 0);
  EXPECT_TRUE(physics->impl().pairs.empty());
  // A listener added later makes the foot report from then on.
  heard = listen(foot);
  steps(2);
  EXPECT_EQ(heard->count("begin:Ground"), 2);
  EXPECT_EQ(ground_heard->count("begin:"), 0) << "the ground hears the character, not its feet";
}

TEST_F(CarriedContactTest, LandingOnABodyNamesTheBodyItsPartAndItsRoot) {
  // A parked car: the body on the car, the roof a box below it.
  SceneObject* car = world.create_object("Car");
  car->set_position({0, 0, 0});
  auto* body = car->add_component<RigidBody>();
  body->set_mass(1000);
  body->set_kinematic(true);
  SceneObject* roof = world.create_object("Roof");
  roof->set_parent(car, false);
  roof->set_local_position({0, 0.75f, 0});
  auto* roof_box = roof->add_component<BoxCollider>();
  roof_box->set_size({2, 1.5f, 4});
  Listener* car_heard = listen(car);
  make_walker({0, 1.5f, -1}, true, true);
  stroll->velocity = {0, 0, 0.5f};
  foot->set_local_position(kLifted);
  step(2);
  steps(2);
  EXPECT_EQ(heard->count("begin:Roof"), 2);
  EXPECT_EQ(heard->count("end:Roof"), 2);
  ASSERT_FALSE(heard->begins.empty());
  const Contact& c = heard->begins.front();
  EXPECT_EQ(c.collider, roof_box);
  EXPECT_EQ(c.object, roof);
  EXPECT_EQ(c.body, body);
  EXPECT_EQ(c.root, car);
  ASSERT_EQ(c.contacts.size(), 1u);
  EXPECT_NEAR(c.contacts[0].point.y, 1.5f, 0.02f);
  EXPECT_GT(c.contacts[0].normal.y, 0.99f);
  EXPECT_NEAR(c.relative_velocity.z, -0.5f, 0.05f);
  EXPECT_EQ(car_heard->count("begin:Foot"), 0) << "the car hears the character, not its feet";
}

TEST_F(CarriedContactTest, ADisabledCharacterCarriesNoContacts) {
  ground();
  make_walker({0, 0, 0}, true, true);
  controller->set_enabled(false);
  steps(2);
  EXPECT_TRUE(heard->events.empty());
}

}  // namespace physics_test
