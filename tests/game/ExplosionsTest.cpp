// A car's explosion on the fixture: the blast by distance on the player, on
// other cars (the chain within 9 m), on pedestrians and loose bodies, once
// each, and the behaviour's end.
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/Player.h"
#include "game/population/AIPepolCity.h"
#include "tests/game/vehicles/DamageFixture.h"

namespace game_test {
namespace {

// SetUp leaves a car burning with its fuse lit, go_off() ends the fuse, and enters() then reports
// colliders to the blast by hand, so a test decides who is met and how often. enters() needs
// go_off() first, because the sphere it names does not exist before.
class ExplosionsTest : public DamageFixture {
 protected:
  // A test may call this again for another burning car: it builds at the current `at_` and points
  // `burning` and `blast` at the new one.
  void SetUp() override {
    burning = make_damaged_car(at_, 0, "Burning");
    burning.car.root->set_tag("Untagged");  // a car nobody took is not thrown: it stays put
    burning.damage->ExplosionCar(12);
    frame();
    blast = burning.damage->ExplosionsSc.get();
    ASSERT_TRUE(blast);
  }
  // The fuse is cut short: the blast goes off and finds what stands round it.
  void go_off() {
    ASSERT_TRUE(blast) << "the fuse still burns";
    blast->TimeExplosion = 0;
    // Short on purpose: the behaviour goes 0.15 s after the blast, so 0.05 s sets it off and still
    // leaves it there for the test to use.
    simulate(0.05f);
    ASSERT_TRUE(blast->NowExpl);
  }
  // The blast sphere meets `collider`, as the physics reports it.
  void enters(engine::Collider* collider) {
    engine::TriggerEvent e;
    e.other = collider;
    e.self_collider = blast->ExplosionMoj.get();
    blast->on_trigger_enter(e);
  }
  game::Player* player_at(float metres) {
    SceneObject* p = world.create_object("Player");
    p->set_tag("Player");
    // Measured from the blast object along x, so `metres` is the distance between the two origins.
    p->set_position(blast->object().position() + Vec3(metres, 0, 0));
    auto* cc = p->add_component<engine::CharacterController>();
    cc->set_height(1.8f);
    cc->set_radius(0.3f);
    player_collider = cc;
    return p->add_component<game::Player>();
  }
  Vec3 at_{0, 0.5f, 0};
  DamagedCar burning;
  engine::Ref<game::Explosions> blast;
  engine::Collider* player_collider = nullptr;
};

TEST_F(ExplosionsTest, GoingOffWrecksTheCarAndOpensAWideSphere) {
  EXPECT_FALSE(blast->ExplosionMoj) << "no sphere while the fuse burns";
  go_off();
  EXPECT_TRUE(burning.car.info->ThisCarExplosion);
  EXPECT_TRUE(blast->ExplosionDowne);
  ASSERT_TRUE(blast->ExplosionMoj);
  EXPECT_TRUE(blast->ExplosionMoj->is_trigger());
  EXPECT_EQ(blast->ExplosionMoj->radius(), 16);
  EXPECT_TRUE(blast->ExploParticle->is_playing());
  engine::Ref<game::Explosions> held = blast;
  // With the 0.05 s in go_off() this makes 0.25 s, past the 0.15 s. A Ref tests false once its
  // component is destroyed.
  simulate(0.2f);
  EXPECT_FALSE(held) << "0.15 s after going off the behaviour goes; the effect plays on";
  EXPECT_TRUE(burning.damage->GetInstExplo);
}

TEST_F(ExplosionsTest, AFuseCutShortLateStillBlastsForItsWholeMoment) {
  simulate(5);  // five seconds into the fuse
  // A hard knock ends the fuse early. The blast's moment must be counted from here: counted from
  // the lighting of the fuse, five seconds would already be over and the blast would end before
  // meeting anyone.
  burning.damage->on_contact_begin(contact(wall_obj, burning.car.root->position(), 6));
  simulate(0.05f);
  ASSERT_TRUE(blast) << "the blast is on";
  EXPECT_TRUE(blast->NowExpl);
  EXPECT_TRUE(burning.car.info->ThisCarExplosion);
  simulate(0.2f);
  EXPECT_FALSE(blast) << "and over";
}

TEST_F(ExplosionsTest, ThePlayerDiesWithinFiveMetresAndFartherLosesLessTheFartherHeIs) {
  struct Case {
    float metres;
    int health;
  };
  // The losses expected are 100, 54, 10 and 0. Between 5.1 m and 10 m that is about 9 points a
  // metre, while a step inside 5 m kills outright.
  for (const Case& c : {Case{4.9f, 0}, Case{5.1f, 46}, Case{10, 90}, Case{11.5f, 100}}) {
    at_ += Vec3(100, 0, 0);  // a fresh burning car each time, far from the last
    SetUp();
    go_off();
    game::Player* p = player_at(c.metres);
    enters(player_collider);  // the sphere finds him
    EXPECT_EQ(p->Health, c.health) << c.metres << " m";
    EXPECT_TRUE(p->Exploing) << "thrown through the air";
    enters(player_collider);
    EXPECT_EQ(p->Health, c.health) << "once per explosion";
    // The player goes before the next round, and the frame lets the removal take effect, so there
    // is one object tagged Player at a time.
    world.destroy(&p->object());
    frame();
  }
}

TEST_F(ExplosionsTest, CarsWithinNineMetresGoOffTooFartherOnesLoseHealth) {
  // The distances straddle the limits: 8.9 m is just inside the 9 m chain, 9.5 m is between the
  // chain and the 10 m reach, and 12 m is beyond both though still inside the 16 m sphere.
  DamagedCar near_car = make_damaged_car({8.9f, 0.5f, 0}, 0, "Near");
  DamagedCar far_car = make_damaged_car({-9.5f, 0.5f, 0}, 0, "Far");
  DamagedCar outside = make_damaged_car({0, 0.5f, 12}, 0, "Outside");
  DamagedCar wreck = make_damaged_car({0, 0.5f, -5}, 0, "Wreck");
  wreck.car.root->set_tag("Untagged");
  wreck.damage->ExplosionCar(0);  // blown up already
  // Long enough for the wreck's own blast to come and go, so an ExplosionsSc found on it later
  // could only be a new one.
  simulate(0.2f);
  ASSERT_FALSE(wreck.damage->ExplosionsSc);
  go_off();
  // Measured rather than taken as 9.5, since the cars may have shifted while time ran. At exactly
  // 9.5 m the loss would be 100 - 95 = 5, leaving 95.
  const float far_d = engine::distance(far_car.car.root->position(), blast->object().position());
  for (DamagedCar* c : {&near_car, &far_car, &outside, &wreck}) {
    enters(c->car.root->get_component<engine::Collider>());  // another collider of the car
  }
  ASSERT_TRUE(near_car.damage->ExplosionsSc) << "the chain";
  // The chained car gets no fuse of its own, so the 0.1 s below is enough for it to go off.
  EXPECT_EQ(near_car.damage->ExplosionsSc->TimeExplosion, 0);
  EXPECT_EQ(near_car.damage->Health, 0);
  EXPECT_FLOAT_EQ(far_car.damage->Health, 100 - std::nearbyint(100 - 10 * far_d));
  EXPECT_EQ(outside.damage->Health, 100) << "beyond 10 m nothing, and never a gain";
  EXPECT_FALSE(wreck.damage->ExplosionsSc) << "a wreck has no health left and is not set off";
  simulate(0.1f);
  EXPECT_TRUE(near_car.car.info->ThisCarExplosion);
}

TEST_F(ExplosionsTest, ThePedestriansDieAndLooseBodiesAreThrownOnceButNotTheCarItself) {
  go_off();
  SceneObject* walker = world.create_object("Walker");
  walker->set_tag("Pepol_AI");
  walker->set_position({3, 0, 0});
  auto* shape = walker->add_component<engine::SphereCollider>();
  auto* pedestrian = walker->add_component<game::AIPepolCity>();
  // Switched off so that the walker does nothing by himself; the blast must still reach him.
  pedestrian->set_enabled(false);
  enters(shape);
  EXPECT_TRUE(pedestrian->dead);

  SceneObject* crate = world.create_object("Crate");
  crate->set_position({4, 0.5f, 0});
  auto* box = crate->add_component<engine::BoxCollider>();
  auto* body = crate->add_component<engine::RigidBody>();
  body->set_mass(1);
  frame();
  enters(box);
  // The second entry is the point of the test: a push given twice should break the upper bound on
  // the speed below.
  enters(box);
  simulate(0.05f);
  EXPECT_GT(body->velocity().x, 5) << "thrown away from the car";
  EXPECT_LT(body->velocity().x, 25) << "once";

  const float health = burning.damage->Health;
  // The burning car stands at the centre of its own sphere, so the physics can report it like any
  // other; its health is compared before and after.
  enters(burning.car.root->get_component<engine::Collider>());
  EXPECT_EQ(burning.damage->Health, health) << "its own car is not in the blast";
}

}  // namespace
}  // namespace game_test
