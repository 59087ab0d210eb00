// A car's body damage on the fixture car: which bones a contact dents and by
// how much, what it costs in health, the smoke, the fire and the fuse, parts
// and glass, loose and torn doors, and the repair.
#include <cmath>

#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "game/utilities/TimerDeactiveObjCs.h"
#include "game/vehicles/CarBoneDmgInfos.h"
#include "game/vehicles/DoorGetHit.h"
#include "tests/game/vehicles/DamageFixture.h"

namespace game_test {
namespace {

// Most tests feed made-up contacts straight to the damage component instead of crashing the car,
// so the speed and the point of each hit are exact.
class CarDamagedBonesTest : public DamageFixture {
 protected:
  void SetUp() override { d = make_damaged_car({0, 0.5f, 0}); }
  // A head-on knock at the front left corner, a moment after the last one (touches of one
  // thing within a tenth of a second are one hit).
  void knock(float speed, SceneObject* by = nullptr) {
    simulate(0.15f);
    d.damage->on_contact_begin(
        contact(by ? by : wall_obj, d.car.root->transform_point(front_left()), speed));
  }
  // An empty effect slot counts as not playing, so a false result covers both an effect never made
  // and one that has stopped. Slot 0 is the smoke and slot 1 the fire.
  bool playing(int effect) const {
    auto* p = d.damage->ParticlesDmg[effect].get();
    return p && p->is_emitting();
  }
  DamagedCar d;
};

TEST_F(CarDamagedBonesTest, AContactDentsTheBonesNearItByItsPowerCappedAndCostsHealthPerBone) {
  struct Case {
    float speed;  // m/s, power with a resistance of 1
    float dent;   // centimetres each near bone goes in
  };
  // Just under the cap of 15, and well past it.
  for (const Case& c : {Case{8, 8}, Case{14.9f, 14.9f}, Case{30, 15}}) {
    // The repair puts the bones back to 0 and the health to 100; otherwise each case would add to
    // the dents of the one before.
    d.damage->Reset();
    knock(c.speed);
    // Within 1 m of the corner: the front left bone (0.1 m) and the front middle one (0.75 m).
    EXPECT_NEAR(depth(d.bone[0]), c.dent, 1e-3f) << c.speed;
    EXPECT_NEAR(depth(d.bone[1]), c.dent, 1e-3f) << c.speed;
    for (int i = 2; i < 12; ++i) EXPECT_EQ(depth(d.bone[i]), 0) << "bone " << i << " far away";
    // The cost follows the full power, not the capped dent: at 30 m/s the bones go in only 15, but
    // the car loses 2 * 0.36 * 30 = 21.6 and is left with 78.4.
    EXPECT_NEAR(d.damage->Health, 100 - 2 * 0.36f * c.speed, 1e-3f) << "once per dented bone";
    // The scatter stays within its bounds, across the bone (its own x and z).
    const Vec3 p = d.bone[0]->local_position();
    EXPECT_LE(std::fabs(p.x), d.damage->RndX + 1e-4f);
    EXPECT_LE(std::fabs(p.y), d.damage->RndZ + 1e-4f);
  }
}

TEST_F(CarDamagedBonesTest, ABonePastItsDeepestDentIsNotDentedAndCostsNoHealth) {
  // A bone's depth is its local z. The limit is tested before the dent is added, so a bone exactly
  // at 60 takes the whole 10 and ends at 70, while one at 60.5 is left alone. One dented bone
  // costs 3.6, which leaves 96.4.
  d.bone[0]->set_local_position({0, 0, 60.5f});  // beyond MaxDmgBones 60
  d.bone[1]->set_local_position({0, 0, 60});     // at it: still dented
  knock(10);
  EXPECT_EQ(depth(d.bone[0]), 60.5f);
  EXPECT_NEAR(depth(d.bone[1]), 70, 1e-3f);
  EXPECT_NEAR(d.damage->Health, 100 - 0.36f * 10, 1e-3f) << "only the bone it dented counts";
}

TEST_F(CarDamagedBonesTest, ABulletLowersHealthAndBreaksGlassButDentsNothing) {
  SceneObject* glass = d.car.root->add_child("Glass");
  auto* parts = d.bone[0]->add_component<game::CarBoneDmgInfos>();
  parts->ObjRemoves = {glass};
  SceneObject* bullet = world.create_object("Bullet");
  bullet->set_tag("Bullet");
  knock(20, bullet);
  EXPECT_TRUE(d.damage->hitBullet);
  EXPECT_EQ(depth(d.bone[0]), 0);
  EXPECT_EQ(depth(d.bone[1]), 0);
  // Both near bones still cost health although neither moves: 2 * 0.36 * 20 = 14.4, which leaves
  // 85.6.
  EXPECT_NEAR(d.damage->Health, 100 - 2 * 0.36f * 20, 1e-3f);
  EXPECT_FALSE(glass->active_self());
}

TEST_F(CarDamagedBonesTest, ContactsThatNeverDentACar) {
  SceneObject* part = world.create_object("FallenBumper");
  part->set_tag("CarDmgObj");
  SceneObject* walker = world.create_object("Player");
  walker->set_tag("Player");
  SceneObject* body = world.create_object("Body");
  body->set_layer(27);  // in IngoreLy
  // Each object is ruled out by a different mark: the tag of a fallen car part, the player's tag,
  // and the layer. From a wall, the same 20 m/s would dent the corner.
  for (SceneObject* o : {part, walker, body}) {
    knock(20, o);
    EXPECT_EQ(d.damage->Health, 100) << o->name();
    EXPECT_EQ(depth(d.bone[0]), 0) << o->name();
  }
  // This comes last because it switches the damage component off, and every later knock would then
  // be ignored whatever made it.
  d.damage->on_became_invisible();
  knock(20);
  EXPECT_EQ(d.damage->Health, 100) << "a car off screen takes no contact damage";
  EXPECT_FALSE(d.damage->enabled());
}

TEST_F(CarDamagedBonesTest, BelowThirtyItSmokesBelowTenItBurnsAndExplodesTwelveSecondsLater) {
  d.damage->Health = 40;
  // This leaves 40 - 7.2 = 32.8, still above the smoke threshold of 30.
  knock(10);  // -7.2
  EXPECT_FALSE(playing(0));
  knock(5);  // -3.6: 29.2
  ASSERT_LT(d.damage->Health, 30);
  EXPECT_TRUE(playing(0)) << "smoke";
  SceneObject* smoke = &d.damage->ParticlesDmg[0]->object();
  EXPECT_EQ(smoke->parent(), d.car.root);
  EXPECT_EQ(smoke->local_position(), Vec3(0, 0, 1.5f));
  knock(28);  // -20.2: below 10
  EXPECT_FALSE(playing(0)) << "the smoke gives way to fire";
  EXPECT_TRUE(playing(1)) << "fire";
  EXPECT_EQ(d.damage->ParticlesDmg[1]->object().local_position(),
            Vec3(0, 0, d.car.seat->local_position().z + 1.2f));
  // The knock alone would leave 29.2 - 20.16 = 9.04. Catching fire takes what remains.
  EXPECT_EQ(d.damage->Health, 0);
  ASSERT_TRUE(d.damage->ExplosionsSc);
  EXPECT_EQ(d.damage->ExplosionsSc->TimeExplosion, 12);
  EXPECT_EQ(d.damage->GetInstExplo->parent(), d.car.root);
  // The two waits stop either side of the fuse, at 11.8 s and at 12.2 s.
  simulate(11.8f);
  EXPECT_FALSE(d.car.info->ThisCarExplosion) << "the fuse burns 12 s";
  simulate(0.4f);
  EXPECT_TRUE(d.car.info->ThisCarExplosion) << "then the car is a wreck";
  simulate(0.5f);
  EXPECT_FALSE(d.damage->ExplosionsSc) << "the blast is over";
  EXPECT_TRUE(d.damage->GetInstExplo) << "its effect stays on the wreck";
  // A hard knock on the wreck must not put a new explosion on the effect that is still attached to
  // it.
  knock(30);
  EXPECT_EQ(d.damage->GetInstExplo->get_component<game::Explosions>(), nullptr)
      << "a wreck never explodes twice";
}

TEST_F(CarDamagedBonesTest, ABurningCarHitHardExplodesAtOnce) {
  d.damage->SetExplosion(12);
  ASSERT_TRUE(d.damage->ExplosionsSc);
  d.damage->Health = 7;
  // Power is speed divided by resistance, so at 0.5 a knock of 2.5 m/s has power 5 and one of 2.6
  // has 5.2. Both stay under the 5 m/s that would set the explosion off whatever the power, as the
  // next test shows.
  d.damage->ResistanceBody = 0.5f;  // knocks too slow to set the fuse off by themselves
  knock(2.5f);                      // power 5: not above 5
  frame();
  EXPECT_FALSE(d.car.info->ThisCarExplosion);
  knock(2.6f);  // power 5.2
  // The hit does not blow the car up directly: it cuts the fuse to 0, and the short wait below
  // lets it run out.
  EXPECT_EQ(d.damage->ExplosionsSc->TimeExplosion, 0);
  simulate(0.05f);
  EXPECT_TRUE(d.car.info->ThisCarExplosion);
}

TEST_F(CarDamagedBonesTest, AKnockFasterThanFiveMetresASecondSetsAPendingExplosionOff) {
  d.damage->ExplosionCar(12);
  // The damage component is now off, so a contact can only set the explosion off if something else
  // listens to it.
  d.damage->on_became_invisible();  // the fuse listens on screen or off
  d.damage->on_contact_begin(contact(wall_obj, d.car.root->position(), 4.9f));
  simulate(0.1f);
  EXPECT_FALSE(d.car.info->ThisCarExplosion);
  d.damage->on_contact_begin(contact(wall_obj, d.car.root->position(), 5.1f));
  simulate(0.05f);
  EXPECT_TRUE(d.car.info->ThisCarExplosion);
}

TEST_F(CarDamagedBonesTest, AShotsHealthLossStillLightsTheSmokeAndTheFire) {
  // There is no contact in this test: health is written directly, and the component must notice it
  // in its own frame. 25 is under the smoke threshold of 30, and 5 is under the fire threshold of
  // 10.
  d.damage->Health = 25;  // as shots leave it
  frame();
  EXPECT_TRUE(playing(0));
  d.damage->Health = 5;
  frame();
  EXPECT_TRUE(playing(1));
  EXPECT_TRUE(d.damage->ExplosionsSc);
}

TEST_F(CarDamagedBonesTest, APartThatFellOffIsBackUnderItsBoneTenSecondsLaterAndARepairShowsIt) {
  SceneObject* lamp = d.car.root->add_child("Lamp");
  SceneObject* bumper = d.car.root->add_child("Bumper");
  bumper->set_local_position({0, 0.3f, 2.2f});
  bumper->add_component<engine::BoxCollider>()->set_size({1.6f, 0.2f, 0.1f});
  SceneObject* spoiler = d.car.root->add_child("Spoiler");
  auto* parts = d.bone[0]->add_component<game::CarBoneDmgInfos>();
  parts->ObjRemoves = {lamp};
  parts->AddRbObjs = {bumper, spoiler};
  // Each entry belongs to the part at the same place in AddRbObjs. A knock of power 12 passes the
  // bumper's 5 but not the spoiler's 50.
  parts->NeedPowerForAddRbObjs = {5, 50};
  // The layer is named before the knock because a part that falls off is moved to it.
  world.layers().set_name(15, "PartsOfCar");
  knock(12);
  EXPECT_EQ(parts->GetHitPower, 12);
  EXPECT_FALSE(lamp->active_self());
  EXPECT_FALSE(bumper->is_child_of(d.car.root)) << "the bumper falls off";
  EXPECT_NE(bumper->get_component<engine::RigidBody>(), nullptr);
  EXPECT_EQ(bumper->layer(), 15);
  EXPECT_TRUE(spoiler->is_child_of(d.car.root)) << "the spoiler needs a harder hit";
  simulate(9.9f);
  EXPECT_TRUE(bumper->active_self()) << "it lies in the street";
  simulate(0.2f);
  EXPECT_FALSE(bumper->active_self());
  // The part is kept, not destroyed, so that a repair has something to put back.
  EXPECT_EQ(bumper->parent(), d.bone[0]) << "hidden under its bone";
  EXPECT_LT(engine::distance(bumper->position(), d.bone[0]->position()), 1e-3f);

  d.damage->Reset();
  frame();
  EXPECT_EQ(d.damage->Health, 100);
  EXPECT_EQ(depth(d.bone[0]), 0);
  EXPECT_TRUE(lamp->active_self());
  EXPECT_TRUE(bumper->active_self());
  // The repair returns the bumper to its first parent and place, not to the bone it was hidden
  // under. The body and the timer must go too: with them it would drop off again or be hidden a
  // second time.
  EXPECT_EQ(bumper->parent(), d.car.root);
  EXPECT_LT(engine::distance(bumper->local_position(), Vec3(0, 0.3f, 2.2f)), 1e-4f);
  EXPECT_EQ(bumper->get_component<engine::RigidBody>(), nullptr);
  EXPECT_EQ(bumper->get_component<game::TimerDeactiveObjCs>(), nullptr);
  knock(12);
  EXPECT_FALSE(bumper->is_child_of(d.car.root)) << "a repaired bumper can fall off again";
}

TEST_F(CarDamagedBonesTest, APartWhoseBoneIsGoneIsRemovedInsteadOfHidden) {
  SceneObject* part = world.create_object("Part");
  auto* timer = part->add_component<game::TimerDeactiveObjCs>();
  SceneObject* bone = world.create_object("Bone");
  timer->DeactiveCarDmgObjs(1, bone);
  world.destroy(bone);
  // The handle reads as empty once its object is destroyed, which a plain pointer could not show.
  // The bone is gone before the one-second timer ends, so there is nowhere left to hide the part.
  engine::Ref<SceneObject> held = part;
  simulate(1.1f);
  EXPECT_FALSE(held);
}

TEST_F(CarDamagedBonesTest, AHardSideHitSwingsADoorLooseAndAKnockTearsItOff) {
  SceneObject* hinge = d.car.hinge[0];
  SceneObject* panel = hinge->add_child("DoorPanel");
  panel->set_local_position({-0.03f, 0, -0.5f});
  panel->add_component<engine::BoxCollider>()->set_size({0.06f, 0.8f, 1});
  SceneObject* post = d.car.root->add_child("DoorPost");
  // Along the car the door panel ends at 0.9 and the post begins at 0.96 - 0.05 = 0.91, so the two
  // colliders start 1 cm apart and do not push each other away.
  post->set_local_position({-0.93f, 0.6f, 0.96f});
  post->add_component<engine::BoxCollider>()->set_size({0.06f, 0.8f, 0.1f});
  auto* parts = d.bone[6]->add_component<game::CarBoneDmgInfos>();
  parts->ObjRemoves = {d.car.root->add_child("SideGlass")};
  parts->DoorsOpn = {hinge};
  parts->DoorsJoined = {post};
  const Vec3 side = d.car.root->transform_point({-0.95f, 0.6f, 1});
  d.damage->on_contact_begin(contact(wall_obj, side, 15));  // power 15: not above 20
  EXPECT_EQ(hinge->get_component<engine::HingeJoint>(), nullptr);
  // Both hits come from the same wall, so without this gap the second would count as part of the
  // first.
  simulate(0.15f);
  d.damage->on_contact_begin(contact(wall_obj, side, 25));
  auto* joint = hinge->get_component<engine::HingeJoint>();
  ASSERT_NE(joint, nullptr) << "the door swings loose";
  EXPECT_TRUE(joint->use_limits());
  EXPECT_EQ(joint->limits().min, -45);
  EXPECT_EQ(joint->limits().max, 90);
  auto* anchor = post->get_component<engine::RigidBody>();
  ASSERT_NE(anchor, nullptr);
  // While the door hangs, the post is a fixed anchor: it has a body only so the joint has
  // something to hold on to, and gravity must not pull it off the car.
  EXPECT_TRUE(anchor->is_kinematic());
  EXPECT_FALSE(anchor->use_gravity());
  EXPECT_EQ(joint->connected_body().get(), anchor);
  auto* tear = hinge->get_component<game::DoorGetHit>();
  ASSERT_NE(tear, nullptr);
  EXPECT_EQ(tear->JoinedObj.get(), post);
  simulate(0.5f);

  SceneObject* other_car = world.create_object("OtherCar");
  other_car->set_tag("Car");
  tear->on_contact_begin(contact(other_car, hinge->position(), 3));
  tear->on_contact_begin(contact(d.car.root, hinge->position(), 3));
  EXPECT_TRUE(hinge->is_child_of(d.car.root)) << "cars and its own car do not tear it";
  // What touches the door decides, not how hard: the wall tears it off at 0.2 m/s, where cars
  // failed at 3.
  tear->on_contact_begin(contact(wall_obj, hinge->position(), 0.2f));
  EXPECT_FALSE(hinge->is_child_of(d.car.root)) << "torn off";
  EXPECT_FALSE(post->is_child_of(d.car.root)) << "with the post";
  EXPECT_FALSE(anchor->is_kinematic());
  EXPECT_TRUE(anchor->use_gravity());
  simulate(1);
  // The post was hung 0.6 above the car's origin, so a height under 0.4 shows that it has dropped.
  EXPECT_LT(post->position().y, 0.4f) << "they fall";

  d.damage->Reset();
  frame();
  EXPECT_EQ(hinge->parent(), d.car.root) << "a repair hangs the door back";
  EXPECT_EQ(hinge->get_component<engine::HingeJoint>(), nullptr);
  // A body left on the hinge or the post would let the repaired door fall off the car again.
  EXPECT_EQ(hinge->get_component<engine::RigidBody>(), nullptr);
  EXPECT_EQ(post->parent(), d.car.root);
  EXPECT_EQ(post->get_component<engine::RigidBody>(), nullptr);
}

TEST_F(CarDamagedBonesTest, ARepairPutsOutTheFireAndTheFuse) {
  d.damage->SetExplosion(12);
  SceneObject* fx = d.damage->GetInstExplo.get();
  ASSERT_NE(fx, nullptr);
  engine::Ref<SceneObject> held = fx;
  d.damage->Reset();
  EXPECT_FALSE(playing(1));
  // Longer than the 12 s fuse, so an explosion that survived the repair would have gone off by
  // now.
  simulate(13);
  EXPECT_FALSE(held) << "the explosion that was waiting is gone";
  EXPECT_FALSE(d.car.info->ThisCarExplosion);
  EXPECT_EQ(d.damage->Health, 100);
}

}  // namespace
}  // namespace game_test
