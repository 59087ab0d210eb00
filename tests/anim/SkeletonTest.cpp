/*
 * Checks the link between named bone objects and the skeleton that poses them, for figures made by
 * build_humanoid() and for bones put together by hand. The skeleton finds its bones by name below
 * its own object, and the animator then writes clip rotations to them relative to their rest. The
 * tests cover the shape and size of a built figure, the separate bones of copies made from a
 * template, and the way a pose combines with a rest rotation.
 */
#include "engine/anim/Skeleton.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidFigure.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

using engine::HumanBone;
using engine::HumanoidLook;
using engine::Quat;
using engine::SceneObject;
using engine::Skeleton;
using engine::Vec3;

namespace {

// Holds 18 bones, the same number as the renderer count expected below. A bone added to the figure
// has to change both.
constexpr HumanBone kAll[] = {
    HumanBone::Hips,          HumanBone::Spine,         HumanBone::Chest,
    HumanBone::UpperChest,    HumanBone::Neck,          HumanBone::Head,
    HumanBone::LeftUpperArm,  HumanBone::LeftLowerArm,  HumanBone::LeftHand,
    HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand,
    HumanBone::LeftUpperLeg,  HumanBone::LeftLowerLeg,  HumanBone::LeftFoot,
    HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot,
};

TEST(Humanoid, BuiltFigureHasEveryBoneAsANamedChildObjectWithPartsOnIt) {
  engine::World world;
  SceneObject* who = world.create_object("Person");
  who->set_position({3, 0, -2});
  Skeleton* s = engine::build_humanoid(who, {});
  ASSERT_NE(s, nullptr);
  for (HumanBone b : kAll) {
    SceneObject* bone = s->bone(b);
    ASSERT_NE(bone, nullptr) << engine::human_bone_name(b);
    EXPECT_EQ(bone->name(), engine::human_bone_name(b));
    // This also holds for bones deeper down, such as a hand, so it means somewhere below the
    // figure and not directly under it.
    EXPECT_TRUE(bone->is_child_of(who));
    auto parent = engine::human_bone_parent(b);
    // A bone with no parent bone yields an empty optional, and its object must then hang directly
    // from the figure.
    EXPECT_EQ(bone->parent(), parent ? s->bone(*parent) : who);
    EXPECT_EQ(s->find_bone(engine::human_bone_name(b)), bone);
    // Every bone carries its own piece of the figure; nothing else hangs below the bones.
    auto* r = bone->get_component<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr) << engine::human_bone_name(b);
    EXPECT_GT(r->mesh->triangle_count(), 0);
    EXPECT_EQ(r->shared_materials().size(), r->mesh->submeshes().size());
  }
  // One renderer per bone was found above, so a total of 18 proves that no further pieces hang
  // elsewhere in the figure.
  EXPECT_EQ(who->get_components_in_children<engine::MeshRenderer>().size(), 18u);
  // Hair and a cap are separate pieces, each in its own colour.
  HumanoidLook officer;
  officer.cap = true;
  officer.cap_color = {0.1f, 0.1f, 0.4f};
  SceneObject* cop = world.create_object("Officer");
  auto* head = engine::build_humanoid(cop, officer)
                   ->bone(HumanBone::Head)
                   ->get_component<engine::MeshRenderer>();
  // The cap adds its material at the end: the skin stays at index 0 and the cap's colour is found
  // at index 2. Code that recolours a head by index relies on this order.
  ASSERT_EQ(head->shared_materials().size(), 3u);
  EXPECT_EQ(head->shared_materials()[2]->color, officer.cap_color);
  EXPECT_EQ(head->shared_materials()[0]->color, officer.skin);
  EXPECT_EQ(engine::human_bone_from_name("RightHand"), HumanBone::RightHand);
  EXPECT_FALSE(engine::human_bone_from_name("Tail").has_value());
}

struct HeightCase {
  float height;  // metres
};

class HumanoidHeights : public ::testing::TestWithParam<HeightCase> {};

TEST_P(HumanoidHeights, FigureStandsOnItsOriginAtItsHeight) {
  float h = GetParam().height;
  engine::World world;
  SceneObject* who = world.create_object("Person");
  who->set_position({1, 2, 3});
  HumanoidLook look;
  look.height = h;
  Skeleton* s = engine::build_humanoid(who, look);
  // Takes away the y = 2 at which the figure was placed, so the heights are measured from its
  // origin.
  auto y = [&](HumanBone b) { return s->bone(b)->position().y - 2; };
  EXPECT_NEAR(y(HumanBone::Hips), engine::humanoid_hips_height(h), 1e-4f);
  // The foot bone's height scales with the figure: 0.06 m at 1.8 m, and about 0.037 m at 1.1 m.
  EXPECT_NEAR(y(HumanBone::LeftFoot), 0.06f * h / 1.8f, 0.01f);
  // The head bone sits below the top of the head, so for a 1.8 m figure its height must lie
  // between 1.53 and 1.8.
  EXPECT_GT(y(HumanBone::Head), 0.85f * h);
  EXPECT_LT(y(HumanBone::Head), h);
  EXPECT_LT(y(HumanBone::RightHand), y(HumanBone::RightUpperArm));
  EXPECT_LT(s->bone(HumanBone::LeftHand)->position().x, 1) << "left is -x, facing +z";
  EXPECT_GT(s->bone(HumanBone::RightHand)->position().x, 1);
}

INSTANTIATE_TEST_SUITE_P(Humanoid, HumanoidHeights,
                         ::testing::Values(HeightCase{1.8f}, HeightCase{1.55f}, HeightCase{2.0f},
                                           HeightCase{1.1f}));

TEST(Humanoid, CopiesOfATemplateEachPoseTheirOwnBones) {
  engine::World world;
  engine::install_animation(world);
  SceneObject* tpl = world.create_template("Walker");
  engine::build_humanoid(tpl, {});
  auto clip = std::make_shared<engine::AnimationClip>("wave", 1, true);
  clip->add_rotation_key(HumanBone::RightUpperArm, 0, Vec3(0, 0, 120));
  auto c = std::make_shared<engine::AnimatorController>("wave");
  c->add_state("Wave", clip);
  tpl->add_component<engine::Animator>()->set_controller(c);

  // The template gets its bones and controller before it is copied, so that both copies start with
  // them.
  SceneObject* a = world.instantiate(*tpl, Vec3(0, 0, 0), engine::Quat(1, 0, 0, 0));
  SceneObject* b = world.instantiate(*tpl, Vec3(5, 0, 0), engine::Quat(1, 0, 0, 0));
  world.simulate(0.1f);
  for (SceneObject* copy : {a, b}) {
    Skeleton* s = copy->get_component<Skeleton>();
    SceneObject* arm =
        copy->get_component<engine::Animator>()->humanoid_bone(HumanBone::RightUpperArm);
    ASSERT_EQ(arm, s->bone(HumanBone::RightUpperArm));
    // Catches a copy whose skeleton still points at the bones of the template or of the other
    // copy; those bones could show the right rotation and yet belong to another figure.
    EXPECT_TRUE(arm->is_child_of(copy));
    EXPECT_LT(engine::angle_between(arm->local_rotation(), engine::quat_from_euler({0, 0, 120})),
              0.1f);  // degrees
  }
  // The template itself is never posed.
  EXPECT_LT(engine::angle_between(
                tpl->get_component<Skeleton>()->bone(HumanBone::RightUpperArm)->local_rotation(),
                engine::Quat(1, 0, 0, 0)),
            0.1f);  // degrees
}

TEST(Skeleton, FindsBonesByNameAndPosesRelativeToTheirRest) {
  engine::World world;
  engine::install_animation(world);
  SceneObject* who = world.create_object("FromFile");
  SceneObject* hips = who->add_child("Hips");
  hips->set_local_position({0, 1, 0});
  SceneObject* leg = hips->add_child("LeftUpperLeg");
  Quat rest = engine::angle_axis(10, {0, 0, 1});
  // A rest rotation other than identity is needed here. With identity, replacing the rest and
  // adding to it would give the same result.
  leg->set_local_rotation(rest);
  auto* s = who->add_component<Skeleton>();
  // The bones are found as soon as the component is added, before a frame has run. One that is
  // missing, such as the head, gives null and no error.
  EXPECT_EQ(s->bone(HumanBone::Hips), hips);
  EXPECT_EQ(s->bone(HumanBone::LeftUpperLeg), leg);
  EXPECT_EQ(s->bone(HumanBone::Head), nullptr);

  auto clip = std::make_shared<engine::AnimationClip>("step", 1, true);
  clip->add_rotation_key(HumanBone::LeftUpperLeg, 0, Vec3(-30, 0, 0));
  clip->add_hips_key(0, {0, -0.2f, 0});
  auto c = std::make_shared<engine::AnimatorController>("step");
  c->add_state("Step", clip);
  who->add_component<engine::Animator>()->set_controller(c);
  world.simulate(0.05f);
  // The key is applied in the bone's rest frame, so the rest stands on the left of the product.
  // The other order would turn the leg about its parent's axes.
  EXPECT_LT(
      engine::angle_between(leg->local_rotation(), rest * engine::quat_from_euler({-30, 0, 0})),
      0.1f);  // degrees
  // The hips key is an offset from the rest position, not a position: 1 - 0.2 = 0.8.
  EXPECT_NEAR(hips->local_position().y, 0.8f, 1e-5f);
}

}  // namespace
