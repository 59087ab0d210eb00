// A static collider that gives way: a body striking it harder than its give-way
// speed is not stopped in that step and the strike is reported; a softer strike,
// or one on a collider that never gives way, stops the body as a wall does.
#include <limits>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class GiveWayTest : public PhysicsFixture {
 protected:
  // A 1000 kg block sliding without gravity at `speed` m/s along +x towards a post.
  void strike(float speed, float give_way) {
    post = box("Post", {3, 0, 0}, {0.3f, 3, 0.3f}, 0);
    post->get_component<BoxCollider>()->set_give_way(give_way, 100);
    heard = post->add_component<Listener>();
    block = box("Block", {0, 0, 0}, {2, 1, 1}, 1000);
    body = block->get_component<RigidBody>();
    body->set_use_gravity(false);
    body->set_velocity({speed, 0, 0});
  }
  SceneObject* post = nullptr;
  SceneObject* block = nullptr;
  RigidBody* body = nullptr;
  Listener* heard = nullptr;
};

TEST_F(GiveWayTest, AStrikeAboveTheSpeedIsReportedAndNotStopped) {
  strike(20, 10);
  for (int i = 0; i < 60 && heard->begins.empty(); ++i) step();
  ASSERT_FALSE(heard->begins.empty());
  const Contact& c = heard->begins.front();
  EXPECT_EQ(c.object, block);
  EXPECT_NEAR(c.relative_velocity.x, 20, 0.5f) << "the strike's speed as it came";
  EXPECT_FALSE(c.contacts.empty());
  // It met the post as a free 100 kg: 20 × 1000 / 1100 = 18.2 m/s, not stopped.
  EXPECT_NEAR(body->velocity().x, 18.2f, 0.6f) << "the post gave way";
}

// What a breakable post does: on the strike it becomes a loose body of its give-way
// mass, going on with the block that struck it.
class Loosens : public Behaviour {
  ENGINE_COMPONENT(Loosens)
 public:
  void on_contact_begin(const Contact& c) override {
    if (object().get_component<RigidBody>() || !c.body) return;
    auto* b = object().add_component<RigidBody>();
    b->set_mass(100);
    b->set_use_gravity(false);
    b->set_velocity(c.body->velocity());
  }
};

TEST_F(GiveWayTest, APostMadeLooseByTheStrikeTakesOnlyItsShareOfTheSpeed) {
  strike(20, 10);
  post->add_component<Loosens>();
  simulate(1);
  // 1000 kg meeting 100 kg at rest, going on together: 20 × 1000 / 1100 = 18.2 m/s, once.
  EXPECT_NEAR(body->velocity().x, 18.2f, 0.6f) << "the post took its share, and only once";
  EXPECT_GT(post->get_component<RigidBody>()->velocity().x, 17) << "the post goes on ahead";
}

struct Held {
  float speed, give_way;
};
class GiveWayHolds : public GiveWayTest, public ::testing::WithParamInterface<Held> {};

TEST_P(GiveWayHolds, ASofterStrikeOrAPostThatNeverGivesWayStopsTheBlock) {
  strike(GetParam().speed, GetParam().give_way);
  simulate(1);
  EXPECT_EQ(heard->count("begin:Block"), 1);
  EXPECT_LT(block->position().x, 2.0f) << "held at the post";
  EXPECT_LT(body->velocity().x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Strikes, GiveWayHolds,
                         ::testing::Values(Held{8, 10}, Held{20, 0}, Held{20, 25}));

TEST_F(GiveWayTest, APostStillStandingAfterTheStrikeHoldsTheBlock) {
  strike(20, 10);
  simulate(1);
  EXPECT_EQ(heard->count("begin:Block"), 1);
  EXPECT_LT(block->position().x, 3.0f) << "held by the post it sank into";
  EXPECT_LT(body->velocity().x, 1.0f);
}

TEST_F(GiveWayTest, ANegativeOrNonFiniteSpeedOrNoMassIsRefusedAndTheLastKept) {
  post = box("Post", {3, 0, 0}, {0.3f, 3, 0.3f}, 0);
  auto* c = post->get_component<BoxCollider>();
  c->set_give_way(12, 80);
  c->set_give_way(-1, 80);
  c->set_give_way(std::numeric_limits<float>::quiet_NaN(), 80);
  c->set_give_way(12, 0);
  EXPECT_EQ(c->give_way_speed(), 12);
  EXPECT_EQ(c->give_way_mass(), 80);
}

}  // namespace
}  // namespace physics_test
