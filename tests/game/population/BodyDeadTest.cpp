// A pedestrian falling limp: its bone bodies take over from the animation and
// it lies in the street for twenty seconds.
#include "engine/anim/Clips.h"
#include "engine/anim/HumanoidFigure.h"
#include "engine/anim/RagdollSwitch.h"
#include "engine/anim/Skeleton.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Ragdoll.h"
#include "game/population/BodyDead.h"
#include "game/utilities/TimeDestroyObj.h"
#include "tests/game/population/PopulationFixture.h"

namespace population_test {
namespace {

// Puts together a standing figure with an animator, a character controller, a box and parked bone
// bodies, sets it sliding and calls ActivePhysBody. That call must hand everything over at once:
// animation and standing colliders go off, the bone bodies come on with the figure's velocity, and
// a timer is added to remove it. The bone masses and the sliding speed have to be in place before
// the call, since the results are measured against them. Simulated time then shows the limbs
// settling and the figure disappearing.
class BodyDeadTest : public PopulationFixture {};

TEST_F(BodyDeadTest, TheBonesFallLimpWithTheBodysMotionAndLieOnTheStreet) {
  ground();
  SceneObject* who = world.create_object("Citizen");
  who->set_position({0, 0, 0});
  engine::Skeleton* s = engine::build_humanoid(who, {});
  auto* cc = who->add_component<engine::CharacterController>();
  cc->set_height(1.8f);
  cc->set_radius(0.3f);
  cc->set_center({0, 0.9f, 0});
  auto* standing = who->add_component<engine::BoxCollider>();
  standing->set_size({0.5f, 1.8f, 0.4f});
  standing->set_center({0, 0.9f, 0});
  auto* anim = who->add_component<engine::Animator>();
  auto c = std::make_shared<engine::AnimatorController>("BodyDeadTestIdle");
  c->add_state("Idle", engine::clips::idle());
  anim->set_controller(c);
  engine::Ragdoll* ragdoll = engine::add_ragdoll(*s);
  ASSERT_NE(ragdoll, nullptr);
  auto* body = who->add_component<game::BodyDead>();
  std::vector<float> masses;
  for (engine::RigidBody* b : ragdoll->bone_bodies()) {
    // The bodies are off while the animation moves the bones, so the checks after the call prove
    // that it switched them on.
    b->set_enabled(false);  // parked while it walks
    body->Bons.emplace_back(b);
    // Masses are noted now because the call adds 2 to each, and the bones need not weigh the same.
    masses.push_back(b->mass());
  }
  simulate(0.2f);
  // Knocked off its feet: the body added for that slides along at 3 m/s.
  cc->set_enabled(false);
  auto* sliding = who->add_component<engine::RigidBody>();
  sliding->set_mass(70);
  auto* capsule = who->add_component<engine::CapsuleCollider>();
  frame();
  // Set after the frame and right before the call, so no simulated step can slow the body and each
  // bone must take over the full 3 m/s.
  sliding->set_velocity({3, 0, 0});

  body->ActivePhysBody();
  EXPECT_FALSE(anim->enabled());
  EXPECT_FALSE(cc->enabled());
  EXPECT_FALSE(capsule->enabled());
  EXPECT_FALSE(standing->enabled()) << "nothing left standing for the limbs to fall against";
  for (size_t i = 0; i < body->Bons.size(); ++i) {
    engine::RigidBody* b = body->Bons[i].get();
    EXPECT_TRUE(b->enabled());
    EXPECT_FALSE(b->is_kinematic());
    EXPECT_FLOAT_EQ(b->mass(), masses[i] + 2);
    EXPECT_TRUE(b->object().compare_tag("PepDead"));
    EXPECT_TRUE(b->object().get_component<engine::BoxCollider>()->enabled());
    EXPECT_NEAR(b->velocity().x, 3, 1e-3f) << "it carries on as it was going";
  }
  auto* timer = who->get_component<game::TimeDestroyObj>();
  ASSERT_NE(timer, nullptr);
  EXPECT_FLOAT_EQ(timer->TimeDestroy, 20);
  simulate(3);
  EXPECT_FALSE(who->get_component<engine::RigidBody>()) << "its own body is gone";
  for (const auto& b : body->Bons) {
    // The limits apply to the origin of each bone, not its surface, so they leave room for the
    // thickness of a limb and a slight sinking into the ground.
    EXPECT_LT(b->object().position().y, 0.6f) << b->object().name() << " lies on the street";
    EXPECT_GT(b->object().position().y, -0.05f) << b->object().name() << " not through it";
  }
  engine::Ref<SceneObject> ref(who);
  // With the 3 seconds above this makes 20.5, half a second past the timer's 20.
  simulate(17.5f);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace population_test
