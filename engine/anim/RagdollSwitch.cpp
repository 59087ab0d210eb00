/*
 * Puts physics bodies, boxes and hinges on a humanoid's bones and later hands the figure over to
 * them. add_ragdoll runs while the character lives: it leaves the bodies kinematic and the boxes
 * off, and lists the bodies in the Ragdoll component. switch_to_ragdoll reads that list back, so
 * the list must have been filled first. Both check their input before they change anything, so a
 * refused call leaves the figure as it was.
 */
#include "engine/anim/RagdollSwitch.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/InputCheck.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

using B = HumanBone;

struct RagdollBone {
  B bone;
  B parent;     // the bone whose body it hangs from (itself for the hips)
  Vec3 size;    // metres: the box at a 1.8 m figure
  Vec3 center;  // metres from the bone
  float share;  // fraction of the total mass
};

// Limb boxes hang below their pivot: a thigh 0.43 long is centred at -0.215, so its top end sits
// on the joint.
constexpr RagdollBone kBones[] = {
    {B::Hips, B::Hips, {0.32f, 0.2f, 0.2f}, {0, 0, 0}, 0.16f},
    {B::Spine, B::Hips, {0.3f, 0.25f, 0.18f}, {0, 0.12f, 0}, 0.14f},
    {B::UpperChest, B::Spine, {0.4f, 0.2f, 0.22f}, {0, 0.09f, 0}, 0.14f},
    {B::Head, B::UpperChest, {0.2f, 0.24f, 0.22f}, {0, 0.11f, 0}, 0.08f},
    {B::LeftUpperArm, B::UpperChest, {0.1f, 0.28f, 0.1f}, {0, -0.14f, 0}, 0.03f},
    {B::LeftLowerArm, B::LeftUpperArm, {0.08f, 0.32f, 0.08f}, {0, -0.15f, 0}, 0.025f},
    {B::RightUpperArm, B::UpperChest, {0.1f, 0.28f, 0.1f}, {0, -0.14f, 0}, 0.03f},
    {B::RightLowerArm, B::RightUpperArm, {0.08f, 0.32f, 0.08f}, {0, -0.15f, 0}, 0.025f},
    {B::LeftUpperLeg, B::Hips, {0.14f, 0.43f, 0.14f}, {0, -0.215f, 0}, 0.1f},
    {B::LeftLowerLeg, B::LeftUpperLeg, {0.11f, 0.44f, 0.11f}, {0, -0.22f, 0}, 0.07f},
    {B::RightUpperLeg, B::Hips, {0.14f, 0.43f, 0.14f}, {0, -0.215f, 0}, 0.1f},
    {B::RightLowerLeg, B::RightUpperLeg, {0.11f, 0.44f, 0.11f}, {0, -0.22f, 0}, 0.07f},
};

}  // namespace

Ragdoll* add_ragdoll(Skeleton& skeleton, const RagdollSettings& settings) {
  SceneObject& character = skeleton.object();
  // The whole table is checked first, so a skeleton that lacks a bone gets no half-built ragdoll.
  for (const RagdollBone& b : kBones)
    if (!skeleton.bone(b.bone)) {
      log::warn("add_ragdoll: '" + character.name() + "' has no bone " +
                std::string(human_bone_name(b.bone)));
      return nullptr;
    }
  // Sizes follow the figure: compare its hips height with the 1.8 m layout's 0.95 m.
  float scale =
      skeleton.rest_position(B::Hips).y > 0.1f ? skeleton.rest_position(B::Hips).y / 0.95f : 1.0f;
  auto* ragdoll = character.get_component<Ragdoll>();
  if (!ragdoll) ragdoll = character.add_component<Ragdoll>();
  // Emptying the list and reusing components found on the bones lets a second call refit the
  // ragdoll instead of doubling it.
  ragdoll->bones.clear();
  for (const RagdollBone& b : kBones) {
    SceneObject* bone = skeleton.bone(b.bone);
    auto* body = bone->get_component<RigidBody>();
    if (!body) body = bone->add_component<RigidBody>();
    body->set_kinematic(true);
    body->set_mass(settings.total_mass * b.share);
    body->set_sleep_thresholds(settings.sleep_speed, settings.sleep_spin);
    auto* box = bone->get_component<BoxCollider>();
    if (!box) box = bone->add_component<BoxCollider>();
    // Hips resting at 0.76 give a scale of 0.8, so a 0.43 thigh box becomes 0.344 long; hips at
    // 0.1 or lower keep the scale at 1.
    box->set_size(b.size * scale);
    box->set_center(b.center * scale);
    box->set_enabled(false);  // alive, the capsule controller is the body
    ragdoll->bones.emplace_back(body);
  }
  if (settings.joints) {
    for (const RagdollBone& b : kBones) {
      // The hips name themselves as parent: they are the root and hang from nothing.
      if (b.parent == b.bone) continue;
      SceneObject* bone = skeleton.bone(b.bone);
      auto* joint = bone->get_component<HingeJoint>();
      if (!joint) joint = bone->add_component<HingeJoint>();
      // The parent's body exists by now, since the loop above gave one to each bone in the table.
      joint->set_connected_body(skeleton.bone(b.parent)->get_component<RigidBody>());
      joint->set_anchor({0, 0, 0});  // the bone's pivot is the joint
      joint->set_axis({1, 0, 0});    // bends forward and back
      joint->set_use_limits(true);
      bool knee = b.bone == B::LeftLowerLeg || b.bone == B::RightLowerLeg;
      bool elbow = b.bone == B::LeftLowerArm || b.bone == B::RightLowerArm;
      // Knees and elbows turn about the same x axis but fold opposite ways, hence the mirrored
      // ranges; the other joints swing 70 either way.
      joint->set_limits(knee    ? JointLimits{0, 130}
                        : elbow ? JointLimits{-130, 0}
                                : JointLimits{-70, 70});
    }
  }
  ragdoll->set_dynamic(false);
  return ragdoll;
}

bool switch_to_ragdoll(SceneObject* character, Vec3 velocity) {
  if (!character) return false;
  if (!is_finite(velocity)) {
    log::warn("switch_to_ragdoll: '" + character->name() + "' given a velocity that is not finite");
    return false;
  }
  auto* ragdoll = character->get_component<Ragdoll>();
  std::vector<RigidBody*> bones;
  if (ragdoll) bones = ragdoll->bone_bodies();
  if (bones.empty()) {
    log::warn("switch_to_ragdoll: '" + character->name() + "' has no ragdoll bones");
    return false;
  }
  // The animator and controller are switched off before physics takes the bones, so that they no
  // longer drive the same figure.
  if (auto* a = character->get_component<Animator>()) a->set_enabled(false);
  if (auto* cc = character->get_component<CharacterController>()) cc->set_enabled(false);
  for (RigidBody* body : bones) {
    for (Collider* c : body->object().get_components<Collider>()) c->set_enabled(true);
    for (HingeJoint* j : body->object().get_components<HingeJoint>()) j->set_enabled(true);
    body->set_enabled(true);
  }
  ragdoll->set_dynamic(true);
  // The velocity is set once the bodies are dynamic; all get the same one, so the figure starts
  // off moving as a whole.
  for (RigidBody* body : bones) body->set_velocity(velocity);
  return true;
}

}  // namespace engine
