/*
 * Runs small simulated worlds to check how a figure passes from its animation to the physics when
 * switch_to_ragdoll() is called. Physics and animation are installed in the world first,
 * build_humanoid() then makes the bones, and add_ragdoll() takes the resulting skeleton. Before
 * the switch the bone bodies are kinematic and their boxes are off; after it the bodies move
 * freely and collide. Results are read back from the bone objects and their bodies, also for
 * switches that must be refused.
 */
#include "engine/anim/RagdollSwitch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Clips.h"
#include "engine/anim/HumanoidFigure.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/RigidBody.h"

using engine::HumanBone;
using engine::SceneObject;

namespace {

TEST(Ragdoll, SwitchHandsTheFigureFromTheAnimationToThePhysics) {
  engine::World world;
  engine::install_physics(world);
  engine::install_animation(world);
  SceneObject* ground = world.create_object("Ground");
  ground->set_position({0, -0.5f, 0});
  // The box is 1 m thick and centred at -0.5, so its top lies at y = 0 and the bone heights
  // checked below are heights above the ground.
  ground->add_component<engine::BoxCollider>()->set_size({20, 1, 20});

  SceneObject* who = world.create_object("Pedestrian");
  engine::Skeleton* s = engine::build_humanoid(who, {});
  auto* cc = who->add_component<engine::CharacterController>();
  cc->set_height(1.8f);
  cc->set_radius(0.3f);
  cc->set_center({0, 0.9f, 0});
  auto c = std::make_shared<engine::AnimatorController>("idle");
  c->add_state("Idle", engine::clips::idle());
  auto* anim = who->add_component<engine::Animator>();
  anim->set_controller(c);
  engine::Ragdoll* ragdoll = engine::add_ragdoll(*s);
  ASSERT_NE(ragdoll, nullptr);
  ASSERT_GE(ragdoll->bone_bodies().size(), 11u);
  for (engine::RigidBody* b : ragdoll->bone_bodies()) {
    EXPECT_TRUE(b->is_kinematic());
    EXPECT_FALSE(b->object().get_component<engine::BoxCollider>()->enabled());
  }
  world.simulate(0.5f);
  float head_standing = s->bone(HumanBone::Head)->position().y;
  EXPECT_GT(head_standing, 1.4f) << "kinematic bones stay with the standing figure";

  ASSERT_TRUE(engine::switch_to_ragdoll(who));
  // The animator writes the bones' rotations, so left on it would work against the bodies that now
  // move them.
  EXPECT_FALSE(anim->enabled());
  EXPECT_FALSE(cc->enabled());
  for (engine::RigidBody* b : ragdoll->bone_bodies()) {
    EXPECT_FALSE(b->is_kinematic());
    EXPECT_TRUE(b->object().get_component<engine::BoxCollider>()->enabled());
  }
  world.simulate(3.0f);
  float head_down = s->bone(HumanBone::Head)->position().y;
  EXPECT_LT(head_down, 0.8f) << "the body falls limp";
  EXPECT_GT(head_down, -0.1f) << "onto the ground, not through it";
}

TEST(Ragdoll, BonesParkedWhileTheFigureLivedFallTooCarryingItsMotion) {
  engine::World world;
  engine::install_physics(world);
  engine::install_animation(world);
  SceneObject* ground = world.create_object("Ground");
  ground->set_position({0, -0.5f, 0});
  ground->add_component<engine::BoxCollider>()->set_size({40, 1, 40});
  SceneObject* who = world.create_object("Runner");
  engine::Skeleton* s = engine::build_humanoid(who, {});
  engine::Ragdoll* ragdoll = engine::add_ragdoll(*s);
  ASSERT_NE(ragdoll, nullptr);
  // Out of the simulation while alive, as a crowd keeps them.
  for (engine::RigidBody* b : ragdoll->bone_bodies()) b->set_enabled(false);
  world.simulate(0.2f);
  const float hips_x = s->bone(HumanBone::Hips)->position().x;

  engine::LogCapture log;
  // A velocity that is not a number is refused before anything changes: the call returns false,
  // logs the object's name and leaves the parked bodies disabled. The same figure can therefore
  // still be switched below.
  EXPECT_FALSE(engine::switch_to_ragdoll(who, {NAN, 0, 0}));
  EXPECT_TRUE(log.contains("Runner"));
  for (engine::RigidBody* b : ragdoll->bone_bodies()) EXPECT_FALSE(b->enabled());

  ASSERT_TRUE(engine::switch_to_ragdoll(who, {4, 0, 0}));
  for (engine::RigidBody* b : ragdoll->bone_bodies()) {
    EXPECT_TRUE(b->enabled());
    EXPECT_FALSE(b->is_kinematic());
    // Read before the next step, so this is the velocity as handed over, not yet altered by
    // gravity, joints or contact.
    EXPECT_NEAR(b->velocity().x, 4, 1e-3f);
  }
  world.simulate(2.0f);
  // Unhindered, 4 m/s for 2 s would carry it 8 m. Half a metre leaves room for friction and still
  // shows that the motion was kept.
  EXPECT_GT(s->bone(HumanBone::Hips)->position().x, hips_x + 0.5f) << "it carries on as it fell";
  EXPECT_LT(s->bone(HumanBone::Head)->position().y, 0.8f) << "limp on the ground";
  EXPECT_GT(s->bone(HumanBone::Head)->position().y, -0.1f);
}

TEST(Ragdoll, SwitchOnAFigureWithoutBonesSaysSoAndChangesNothing) {
  engine::World world;
  engine::install_animation(world);
  SceneObject* who = world.create_object("Statue");
  auto* anim = who->add_component<engine::Animator>();
  engine::LogCapture log;
  EXPECT_FALSE(engine::switch_to_ragdoll(who));
  EXPECT_TRUE(log.contains("Statue"));
  // A refused switch must leave the animator on, or the figure would freeze without ever falling.
  EXPECT_TRUE(anim->enabled());
}

}  // namespace

namespace {

// A figure on a floor with its ragdoll, standing.
struct Figure {
  // Holds the objects that who and ragdoll point to, so those pointers are good only as long as
  // the Figure lives.
  engine::World world;
  SceneObject* who = nullptr;
  engine::Ragdoll* ragdoll = nullptr;
  Figure() {
    engine::install_physics(world);
    engine::install_animation(world);
    SceneObject* ground = world.create_object("Ground");
    ground->set_position({0, -0.5f, 0});
    ground->add_component<engine::BoxCollider>()->set_size({20, 1, 20});
    who = world.create_object("Pedestrian");
    engine::Skeleton* s = engine::build_humanoid(who, {});
    ragdoll = engine::add_ragdoll(*s);
  }
  // Takes the larger of linear speed in m/s and spin in rad/s, so a bone turning on the spot
  // counts as moving: 0.01 m/s with 0.2 rad/s gives 0.2.
  float fastest_bone() const {
    float most = 0;
    for (engine::RigidBody* b : ragdoll->bone_bodies())
      most = std::max({most, glm::length(b->velocity()), glm::length(b->angular_velocity())});
    return most;
  }
};

TEST(Ragdoll, HandedToThePhysicsAtRestInEmptySpaceItStaysAtRest) {
  // Its bones' boxes come on at the switch, which moves each bone body's centre of mass:
  // the joints must still hold the bones where they are, not pull them apart.
  Figure f;
  ASSERT_NE(f.ragdoll, nullptr);
  f.world.simulate(0.5f);
  // Gravity goes before the switch, so that a bone which moves afterwards was pushed by the joints
  // or the boxes and not by its own weight.
  f.world.system<engine::PhysicsWorld>()->set_gravity({0, 0, 0});
  std::vector<engine::Vec3> before;
  for (engine::RigidBody* b : f.ragdoll->bone_bodies()) before.push_back(b->object().position());
  ASSERT_TRUE(engine::switch_to_ragdoll(f.who));
  f.world.simulate(2);
  EXPECT_LT(f.fastest_bone(), 0.05f);
  // Positions were stored by index, so the list must keep its order across the switch for
  // before[i] to belong to the same bone.
  const auto bones = f.ragdoll->bone_bodies();
  for (size_t i = 0; i < bones.size(); ++i)
    EXPECT_LT(engine::distance(bones[i]->object().position(), before[i]), 0.02f)
        << bones[i]->object().name();
}

TEST(Ragdoll, FallenOnTheGroundItComesToRestAndSleeps) {
  Figure f;
  ASSERT_NE(f.ragdoll, nullptr);
  f.world.simulate(0.5f);
  ASSERT_TRUE(engine::switch_to_ragdoll(f.who));
  // Ten seconds leave time to fall, settle and then go to sleep. Being slow is not enough to pass;
  // a body that keeps trembling fails.
  f.world.simulate(10);
  for (engine::RigidBody* b : f.ragdoll->bone_bodies())
    EXPECT_TRUE(b->is_sleeping()) << b->object().name() << " still moves at "
                                  << glm::length(b->angular_velocity()) << " rad/s";
}

}  // namespace
