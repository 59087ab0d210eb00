// The restore list on the main camera and the breakable props that join it:
// a prop struck hard while seen comes loose (or is swapped for its broken
// version), joins once, and is stood back at its place once the camera is
// farther than 25 m from it; ten slots, the rest wait their turn.
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "game/utilities/ArrayActiveDistanse_Cs.h"
#include "game/weapons/ObjectTaggedDamage.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using engine::SceneObject;
using engine::Vec3;

class RestoreList : public GameFixture {
 protected:
  RestoreList() {
    camera = world.create_object("MainCamera");
    camera->set_tag("MainCamera");
    list = game::restore_list_on(*camera);
    frame();
  }

  game::ObjectTaggedDamage* prop(Vec3 at, bool seen = true) {
    SceneObject* o = world.create_object("Prop_" + std::to_string(props.size()));
    o->set_position(at);
    o->add_component<engine::BoxCollider>()->set_size({0.3f, 3, 0.3f});
    auto* p = o->add_component<game::ObjectTaggedDamage>();
    p->MaxMass = 40;
    if (seen) p->on_became_visible();
    props.push_back(p);
    return p;
  }

  // A strike at `speed` m/s, as the physics reports it.
  static void strike(game::ObjectTaggedDamage& p, float speed) {
    engine::Contact c;
    c.relative_velocity = Vec3(speed, 0, 0);
    p.on_contact_begin(c);
  }
  static bool loose(const game::ObjectTaggedDamage& p) {
    return p.object().get_component<engine::RigidBody>() != nullptr;
  }
  // Knocked over where it fell: 2 m on and lying down.
  static void fall(game::ObjectTaggedDamage& p) {
    p.object().set_position(p.object().position() + Vec3(2, 0, 0));
    p.object().set_rotation(engine::quat_from_euler({90, 0, 0}));
  }

  SceneObject* camera = nullptr;
  game::ArrayActiveDistanse_Cs* list = nullptr;
  std::vector<game::ObjectTaggedDamage*> props;
};

TEST_F(RestoreList, WaitsOnTheCameraWithTenEmptySlots) {
  EXPECT_EQ(list->Objs.size(), 10u);
  EXPECT_EQ(list->indexItem, 0);
  EXPECT_FALSE(list->enabled());
}

TEST_F(RestoreList, ALoosePropStaysLooseWhileTheCameraIsNearAndStandsAgainOnceItIsFar) {
  game::ObjectTaggedDamage* p = prop({5, 0, 0});
  frame();
  strike(*p, 14);
  ASSERT_TRUE(loose(*p));
  EXPECT_EQ(p->object().get_component<engine::RigidBody>()->mass(), 40);
  EXPECT_TRUE(list->enabled());
  EXPECT_EQ(list->indexItem, 1);
  fall(*p);
  camera->set_position({-18, 0, 0});  // 25 m from where it lies, 23 m from where it stood
  simulate(2);
  EXPECT_TRUE(loose(*p)) << "still within 25 m of the camera";
  camera->set_position({-40, 0, 0});
  frame();
  frame();  // the body goes at the end of the frame that put the prop back
  EXPECT_FALSE(loose(*p));
  EXPECT_EQ(p->object().position(), Vec3(5, 0, 0));
  EXPECT_GT(p->object().up().y, 0.999f) << "upright again";
  EXPECT_EQ(p->CountInst, 0);
  EXPECT_EQ(list->indexItem, 0);
  EXPECT_EQ(list->Objs[0].get(), nullptr);
  EXPECT_FALSE(list->enabled()) << "empty: no more distance work";
}

TEST_F(RestoreList, NothingComesBackInSightOfTheCamera) {
  game::ObjectTaggedDamage* p = prop({5, 0, 0});
  strike(*p, 14);
  p->object().set_position({60, 0, 0});  // thrown far along the street
  simulate(1);
  EXPECT_TRUE(loose(*p)) << "its place is still within 25 m of the camera";
}

TEST_F(RestoreList, AStruckPropJoinsOnceHoweverOftenItIsHit) {
  game::ObjectTaggedDamage* p = prop({5, 0, 0});
  strike(*p, 14);
  strike(*p, 20);
  strike(*p, 30);
  EXPECT_EQ(list->indexItem, 1);
  EXPECT_EQ(list->Objs[1].get(), nullptr);
  EXPECT_TRUE(list->ArrayObj.empty());
}

struct NoReaction {
  const char* what;
  bool seen;
  float speed;
};
class PropIgnores : public RestoreList, public ::testing::WithParamInterface<NoReaction> {};

TEST_P(PropIgnores, TheStrike) {
  game::ObjectTaggedDamage* p = prop({5, 0, 0}, GetParam().seen);
  strike(*p, GetParam().speed);
  EXPECT_FALSE(loose(*p));
  EXPECT_EQ(list->indexItem, 0);
  EXPECT_FALSE(list->enabled());
  EXPECT_TRUE(p->saved_pose()) << "the first touch still remembers where it stood";
}

INSTANTIATE_TEST_SUITE_P(Cases, PropIgnores,
                         ::testing::Values(NoReaction{"unseen", false, 30},
                                           NoReaction{"soft", true, 10},
                                           NoReaction{"nudge", true, 2}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(RestoreList, OnlyAStandingPropInSightGivesWayToACar) {
  game::ObjectTaggedDamage* p = prop({5, 0, 0}, false);
  auto* collider = p->object().get_component<engine::BoxCollider>();
  EXPECT_EQ(collider->give_way_speed(), 0) << "unseen: a wall";
  p->on_became_visible();
  EXPECT_EQ(collider->give_way_speed(), p->NeedHitPower);
  EXPECT_EQ(collider->give_way_mass(), 40);
  strike(*p, 14);
  EXPECT_EQ(collider->give_way_speed(), 0) << "loose already";
  camera->set_position({-40, 0, 0});
  frame();
  EXPECT_EQ(collider->give_way_speed(), p->NeedHitPower) << "standing again, in sight";
  p->on_became_invisible();
  EXPECT_EQ(collider->give_way_speed(), 0);
}

TEST_F(RestoreList, TheEleventhWaitsForASlotAndTakesTheFirstOneFreed) {
  for (int i = 0; i < 11; ++i) strike(*prop({5, 0, float(i)}), 14);
  EXPECT_EQ(list->indexItem, 10);
  ASSERT_EQ(list->ArrayObj.size(), 1u);
  EXPECT_EQ(list->ArrayObj[0].get(), &props[10]->object());
  EXPECT_TRUE(loose(*props[10])) << "it still falls: a car never meets a wall";
  // The first is carried off beyond the camera's sight: its slot goes to the one waiting.
  props[0]->SaveFrisPos = {200, 0, 0};
  props[0]->object().set_position({200, 0, 0});
  frame();
  EXPECT_EQ(list->Objs[0].get(), &props[10]->object());
  EXPECT_TRUE(list->ArrayObj.empty());
  EXPECT_EQ(list->indexItem, 10);
  camera->set_position({-100, 0, 0});
  frame();
  EXPECT_EQ(list->indexItem, 0);
  EXPECT_FALSE(list->enabled());
}

TEST_F(RestoreList, APropDestroyedWithItsSceneFreesItsSlot) {
  game::ObjectTaggedDamage* p = prop({5, 0, 0});
  strike(*p, 14);
  world.destroy(&p->object());
  frame();
  frame();
  EXPECT_EQ(list->indexItem, 0);
  EXPECT_FALSE(list->enabled());
}

TEST_F(RestoreList, ABrokenSignIsSwappedForItsPiecesAndShownWholeOnceTheCameraIsFar) {
  SceneObject* pieces = world.create_template("SignPieces");
  pieces->add_component<engine::BoxCollider>();
  game::ObjectTaggedDamage* p = prop({5, 0, 0});
  p->InstObj = pieces;
  p->IfInstant = true;
  strike(*p, 14);
  EXPECT_FALSE(p->object().active_self()) << "replaced";
  EXPECT_EQ(p->CountInst, 1);
  SceneObject* made = world.find_by_name("SignPieces");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->position(), Vec3(5, 0, 0));
  EXPECT_EQ(list->indexItem, 1);
  camera->set_position({-40, 0, 0});
  frame();
  frame();
  EXPECT_TRUE(p->object().active_self()) << "whole again";
  EXPECT_EQ(p->CountInst, 0);
  EXPECT_EQ(world.find_by_name("SignPieces"), nullptr) << "the pieces are gone";
}

TEST_F(RestoreList, APropThatShowsAnotherObjectStaysAndShowsIt) {
  SceneObject* pieces = world.create_template("Dent");
  SceneObject* shown = world.create_object("Dent_Shown");
  shown->set_active(false);
  game::ObjectTaggedDamage* p = prop({5, 0, 0});
  p->InstObj = pieces;
  p->ActiveObj = shown;
  strike(*p, 14);
  EXPECT_TRUE(shown->active_self());
  EXPECT_EQ(shown->position(), Vec3(5, 0, 0));
  EXPECT_TRUE(p->object().active_self());
  EXPECT_EQ(list->indexItem, 0);
}

}  // namespace
}  // namespace game_test
