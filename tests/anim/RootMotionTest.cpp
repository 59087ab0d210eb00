// Root motion moves characters through their capsule controller, or by
// transform when there is none; bone writes after the animation win.
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Clips.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

using engine::Animator;
using engine::AnimatorController;
using engine::HumanBone;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
namespace clips = engine::clips;

namespace {

// The controller has one state and no transitions, so an animator given it simply keeps walking.
std::shared_ptr<AnimatorController> walking() {
  auto c = std::make_shared<AnimatorController>("walking");
  c->add_state("Walk", clips::walk());
  return c;
}

// Flat ground with a wall across the way ahead (+z).
class RootMotionWorld : public ::testing::Test {
 protected:
  RootMotionWorld() {
    engine::install_physics(world);
    engine::install_animation(world);
    SceneObject* ground = world.create_object("Ground");
    ground->set_position({0, -0.5f, 0});
    ground->add_component<engine::BoxCollider>()->set_size({40, 1, 40});
  }
  // Takes the z of the wall's near face, not its centre: the box is 0.5 m thick, so z_face = 3
  // puts its centre at 3.25 and its far side at 3.5. Its height of 3 m around y = 1.5 stands it on
  // the ground.
  void add_wall(float z_face) {
    SceneObject* wall = world.create_object("Wall");
    wall->set_position({0, 1.5f, z_face + 0.25f});
    wall->add_component<engine::BoxCollider>()->set_size({10, 3, 0.5f});
  }
  // The position is local, so under a parent the walker starts relative to that parent. The 1.8 m
  // capsule is centred at 0.9, which puts its lower end at the object's origin, and the 0.02 lift
  // starts it just clear of the floor.
  Animator* add_walker(SceneObject* parent = nullptr, bool with_controller = true) {
    SceneObject* o = world.create_object("Walker", parent);
    o->set_local_position({0, 0.02f, 0});
    if (with_controller) {
      auto* cc = o->add_component<engine::CharacterController>();
      cc->set_height(1.8f);
      cc->set_radius(0.3f);
      cc->set_center({0, 0.9f, 0});
    }
    auto* a = o->add_component<Animator>();
    a->set_controller(walking());
    return a;
  }
  // Uses a step of 1/60 s, so 2 seconds are 120 steps.
  void simulate(float seconds) { world.simulate(seconds, 1.0f / 60); }

  engine::World world;
};

TEST_F(RootMotionWorld, WalkCarriesTheCharacterAtTheClipsSpeed) {
  Animator* a = add_walker();
  simulate(2.0f);
  Vec3 p = a->object().position();
  EXPECT_NEAR(p.z, 2 * clips::kWalkSpeed, 0.05f);
  EXPECT_NEAR(p.x, 0, 0.01f);
}

TEST_F(RootMotionWorld, RootMotionThroughTheControllerStopsAtAWall) {
  add_wall(3.0f);
  Animator* a = add_walker();
  simulate(5.0f);  // long enough to walk 7 m
  float z = a->object().position().z;
  // Must equal the radius set in add_walker(). The capsule's centre should stop at 3.0 - 0.3 =
  // 2.7, and the checks accept 2.6 to 2.71.
  float radius = 0.3f;
  EXPECT_LE(z, 3.0f - radius + 0.01f) << "the capsule does not enter the wall";
  EXPECT_GT(z, 3.0f - radius - 0.1f) << "but it did walk up to it";
}

// The wall at 1 m stands in the way on purpose. The transform is moved without a collision test,
// so the walker has to come out beyond it at its full walking distance.
TEST_F(RootMotionWorld, WithTheControllerDisabledRootMotionMovesTheTransform) {
  add_wall(1.0f);
  Animator* a = add_walker();
  a->object().get_component<engine::CharacterController>()->set_enabled(false);
  simulate(2.0f);
  EXPECT_NEAR(a->object().position().z, 2 * clips::kWalkSpeed, 0.05f);
}

TEST_F(RootMotionWorld, AParentedCharacterMovesByTheWorldSpaceDelta) {
  // A turned, scaled seat: the walker's forward is the parent's, which points along +x.
  SceneObject* seat = world.create_object("Seat");
  seat->set_position({5, 0, 0});
  seat->set_rotation(engine::angle_axis(90, {0, 1, 0}));
  // If the travel were added to the local position as it is, this scale would double it. A world
  // step of 1 m has to become 0.5 in the seat's space, and the 90 degree turn sends it along +x.
  seat->set_local_scale({2, 2, 2});
  Animator* a = add_walker(seat, false);
  Vec3 start = a->object().position();
  simulate(1.0f);
  Vec3 moved = a->object().position() - start;
  EXPECT_NEAR(moved.x, clips::kWalkSpeed, 0.03f) << "metres in the world, whatever the scale";
  EXPECT_NEAR(moved.z, 0, 0.01f);
  EXPECT_EQ(a->object().parent(), seat);
}

TEST_F(RootMotionWorld, RootMotionOffLeavesTheCharacterInPlace) {
  Animator* a = add_walker();
  // Only the applying is switched off. The animator goes on working out the travel, which stays
  // readable through last_root_delta().
  a->apply_root_motion = false;
  simulate(1.0f);
  EXPECT_NEAR(a->object().position().z, 0, 1e-4f);
  EXPECT_GT(a->last_root_delta().translation.z, 0) << "the clip still reports its travel";
}

// Aims the spine in the after-frame callback while `aiming`.
class Aimer : public engine::Behaviour {
  ENGINE_COMPONENT(Aimer)
  bool aiming = true;
  Quat aim = engine::angle_axis(40, {0, 1, 0});
  // Runs once the animator has posed the bones, so this write replaces the clip's rotation. An
  // object without an Animator is skipped, but one that has it must also have a Spine bone.
  void after_frame() override {
    if (!aiming) return;
    if (auto* a = object().get_component<Animator>())
      a->humanoid_bone(HumanBone::Spine)->set_local_rotation(aim);
  }
};

// Records the spine's rotation where rendering would read it.
class SpineProbe : public engine::System {
 public:
  const char* name() const override { return "probe"; }
  // Rendering comes after the after-frame callbacks, so this sees the rotation that would be
  // drawn. Nothing is recorded until a spine is set.
  void render(engine::World&) override {
    if (spine) seen = spine->local_rotation();
  }
  SceneObject* spine = nullptr;
  Quat seen{1, 0, 0, 0};
};

TEST(BoneOverride, ABoneWrittenAfterTheAnimationWinsOverThePoseForThatFrame) {
  engine::World world;
  engine::install_animation(world);
  // The world takes ownership of the probe; the returned pointer is only for setting its spine and
  // reading what it saw.
  auto* probe = world.add_system(std::make_unique<SpineProbe>());
  SceneObject* who = world.create_object("Aiming");
  SceneObject* hips = who->add_child("Hips");
  SceneObject* spine = hips->add_child("Spine");
  who->add_component<engine::Skeleton>();  // finds the bones by name
  auto clip = std::make_shared<engine::AnimationClip>("lean", 1, true);
  // A single key holds its value at all times, so the pose to beat is a steady 20 degree pitch
  // whatever the clip's time.
  clip->add_rotation_key(HumanBone::Spine, 0, Vec3(20, 0, 0));
  auto c = std::make_shared<AnimatorController>("lean");
  c->add_state("Lean", clip);
  auto* a = who->add_component<Animator>();
  a->set_controller(c);
  auto* aimer = who->add_component<Aimer>();
  probe->spine = spine;

  world.simulate(0.1f);
  EXPECT_LT(engine::angle_between(probe->seen, aimer->aim), 0.1f);              // degrees
  EXPECT_LT(engine::angle_between(spine->local_rotation(), aimer->aim), 0.1f);  // degrees

  // Once the override stops, the next frame's pose comes back.
  aimer->aiming = false;
  // One frame must be enough, because the animator writes the pose afresh and does not start from
  // the aim left on the bone.
  world.simulate(1.0f / 60);
  EXPECT_LT(engine::angle_between(probe->seen, engine::quat_from_euler({20, 0, 0})),
            0.1f);  // degrees
}

}  // namespace
