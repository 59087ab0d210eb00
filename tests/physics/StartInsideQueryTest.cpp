// Casts that start inside a collider: a character casting from its own middle,
// a car probing ahead from just past its bumper. They do not report what they
// start inside unless the caller asks; the first thing met beyond it answers.
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {

namespace {

// What the cast starts inside, at the origin; a wall stands 10 m along +z.
enum class Around { StaticBox, StaticSphere, Capsule, BodyPart, Controller, Ground };

const char* name_of(Around a) {
  switch (a) {
    case Around::StaticBox:
      return "StaticBox";
    case Around::StaticSphere:
      return "StaticSphere";
    case Around::Capsule:
      return "Capsule";
    case Around::BodyPart:
      return "BodyPart";
    case Around::Controller:
      return "Controller";
    case Around::Ground:
      return "Ground";
  }
  return "";
}

}  // namespace

class StartInsideQueryTest : public PhysicsFixture, public ::testing::WithParamInterface<Around> {
 protected:
  void SetUp() override {
    box("Wall", {0, 0, 10}, {4, 4, 1}, 0);
    around = make(GetParam());
  }

  SceneObject* make(Around a) {
    SceneObject* o = world.create_object(name_of(a));
    switch (a) {
      case Around::StaticBox:
        o->add_component<BoxCollider>()->set_size({1.5f, 1.5f, 1.5f});
        break;
      case Around::StaticSphere:
        o->add_component<SphereCollider>()->set_radius(0.8f);
        break;
      case Around::Capsule:
        o->add_component<CapsuleCollider>()->set_height(2);
        break;
      case Around::BodyPart: {
        // A door panel of a car body: one part of a body made of several.
        SceneObject* panel = o->add_child("Panel");
        panel->add_component<BoxCollider>()->set_size({1.2f, 1.2f, 1.2f});
        SceneObject* bonnet = o->add_child("Bonnet");
        bonnet->set_local_position({0, 0, -3});
        bonnet->add_component<BoxCollider>()->set_size({1, 1, 1});
        auto* rb = o->add_component<RigidBody>();
        rb->set_mass(100);
        rb->set_use_gravity(false);
        break;
      }
      case Around::Controller: {
        o->set_position({0, -0.9f, 0});
        auto* c = o->add_component<CharacterController>();
        c->set_height(1.8f);
        c->set_radius(0.4f);
        c->set_center({0, 0.9f, 0});
        break;
      }
      case Around::Ground: {
        // A street of triangles whose surface the cast starts just below.
        o->set_position({0, 0.2f, 0});
        auto* mc = o->add_component<MeshCollider>();
        mc->set_mesh({{-20, 0, -20}, {20, 0, -20}, {-20, 0, 20}, {20, 0, 20}}, {0, 2, 1, 1, 2, 3});
        break;
      }
    }
    return o;
  }

  SceneObject* around = nullptr;
};

TEST_P(StartInsideQueryTest, ASphereCastSkipsWhatItStartsInside) {
  auto hit = physics->sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Wall");
  EXPECT_NEAR(hit->distance, 9.2f, 0.05f);
}

TEST_P(StartInsideQueryTest, ASphereCastReportsItAtNoDistanceWhenAskedTo) {
  auto hit = physics->sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1}, 20, Layers::default_query_mask(),
                                  false, StartInside::Report);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->object == around || hit->object->is_child_of(around)) << hit->object->name();
  EXPECT_FLOAT_EQ(hit->distance, 0);
}

TEST_P(StartInsideQueryTest, EveryHitOfASphereCastLeavesItOutToo) {
  auto hits = physics->sphere_cast_all({0, 0, 0}, 0.3f, {0, 0, 1}, 20);
  ASSERT_FALSE(hits.empty());
  for (const RaycastHit& h : hits) EXPECT_NE(h.distance, 0) << h.object->name();
  EXPECT_EQ(hits.front().object->name(), "Wall");
}

TEST_P(StartInsideQueryTest, ARaySkipsWhatItStartsInsideUnlessAsked) {
  auto hit = physics->raycast({0, 0, 0}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Wall");
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  for (const RaycastHit& h : physics->raycast_all({0, 0, 0}, {0, 0, 1}, 20))
    EXPECT_EQ(h.object->name(), "Wall");
  auto inside = physics->raycast({0, 0, 0}, {0, 0, 1}, 20, Layers::default_query_mask(), false,
                                 StartInside::Report);
  ASSERT_TRUE(inside);
  if (GetParam() == Around::Ground) {
    // A point below a sheet of triangles is inside nothing: the wall answers.
    EXPECT_EQ(inside->object->name(), "Wall");
    return;
  }
  EXPECT_TRUE(inside->object == around || inside->object->is_child_of(around));
  EXPECT_FLOAT_EQ(inside->distance, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, StartInsideQueryTest,
                         ::testing::Values(Around::StaticBox, Around::StaticSphere, Around::Capsule,
                                           Around::BodyPart, Around::Controller, Around::Ground),
                         [](const auto& info) { return std::string(name_of(info.param)); });

// Starting just clear of a wall and casting into it is no start inside: the wall answers.
TEST_F(PhysicsFixture, ASphereThatStartsJustClearOfAWallStillMeetsIt) {
  box("Wall", {0, 0, 10}, {4, 4, 1}, 0);
  auto hit = physics->sphere_cast({0, 0, 9.19f}, 0.3f, {0, 0, 1}, 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Wall");
  EXPECT_NEAR(hit->distance, 0.01f, 0.005f);
}

}  // namespace physics_test
