#include "engine/physics/HingeJoint.h"

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {

using HingeTest = PhysicsFixture;

TEST_F(HingeTest, ADoorSwingsOnlyWithinItsLimitsAndStaysThereUnderAPush) {
  // A 1 m wide door hinged at its left edge on a vertical axis, limits -45..90 degrees.
  SceneObject* door = box("Door", {0.5f, 1, 0}, {1, 2, 0.1f}, 20);
  door->get_component<RigidBody>()->set_use_gravity(false);
  auto* hinge = door->add_component<HingeJoint>();
  hinge->set_anchor({-0.5f, 0, 0});
  hinge->set_axis({0, 1, 0});
  hinge->set_use_limits(true);
  hinge->set_limits({-45, 90});
  step();
  auto* body = door->get_component<RigidBody>();
  // Pushing the free edge towards +z turns the door the negative way about +y.
  struct Push {
    float dir;
    float limit;
  };
  float lo = 0, hi = 0;
  for (Push p : {Push{1, -45}, Push{-1, 90}}) {
    for (int i = 0; i < 150; ++i) {
      body->add_force_at_position({0, 0, 100.0f * p.dir}, door->transform_point({0.5f, 0, 0}));
      step();
      lo = std::min(lo, hinge->angle());
      hi = std::max(hi, hinge->angle());
    }
    EXPECT_NEAR(hinge->angle(), p.limit, 1.0f);  // held at the end while pushed
  }
  // A limit acts from the step the door reaches it, so the swing may pass it by
  // at most about one step of travel before it is stopped.
  EXPECT_LT(hi, 96);
  EXPECT_GT(lo, -51);
  // The hinge edge stays put.
  EXPECT_LT(glm::length(door->transform_point({-0.5f, 0, 0}) - Vec3(0, 1, 0)), 0.02f);
}

// The joint holds a body by a point of the body, wherever the body's centre of mass lies:
// moved by code, or by a collider switched on, the centre moves and the door stays hung.
TEST_F(HingeTest, ADoorsCentreOfMassMovingLeavesItHangingWhereItWas) {
  struct Case {
    const char* how;
    bool by_collider;
  };
  for (Case c : {Case{"set by code", false}, Case{"a collider switched on", true}}) {
    SceneObject* door = box(c.how, {0.5f, 1, 0}, {1, 2, 0.1f}, 20);
    auto* body = door->get_component<RigidBody>();
    body->set_use_gravity(false);
    auto* hinge = door->add_component<HingeJoint>();
    hinge->set_anchor({-0.5f, 0, 0});
    hinge->set_axis({0, 1, 0});
    SceneObject* handle = world.create_object("Handle", door);
    handle->set_local_position({0.45f, 0, 0.1f});
    auto* knob = handle->add_component<BoxCollider>();
    knob->set_size({0.1f, 0.1f, 0.1f});
    knob->set_enabled(!c.by_collider);
    step();
    const Vec3 edge = door->transform_point({0.5f, 0, 0});
    if (c.by_collider)
      knob->set_enabled(true);
    else
      body->set_center_of_mass({0.3f, 0, 0});
    for (int i = 0; i < 100; ++i) step();
    EXPECT_LT(glm::length(door->transform_point({0.5f, 0, 0}) - edge), 0.01f) << c.how;
    EXPECT_LT(glm::length(body->velocity()), 0.01f) << c.how;
    world.destroy(door);
    step();
  }
}

}  // namespace physics_test
