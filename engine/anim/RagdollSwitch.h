#pragma once
// Limp bodies for humanoids. While alive, each of eleven bones carries a
// kinematic body that follows the animation and a box collider that stays off;
// at death the switch hands the figure to the physics: animator off, capsule
// controller off, bone boxes on, bone bodies dynamic.
#include "engine/core/Math.h"

namespace engine {

class Ragdoll;
class SceneObject;
class Skeleton;

struct RagdollSettings {
  float total_mass = 70;  // kilograms shared by the bone bodies by their size
  bool joints = true;     // hinge neighbouring bones together so the body holds in one piece
  // Below these a lying body's bones sleep (m/s, rad/s): limbs resting on the ground against
  // their hinges keep trembling a little, and a body that never sleeps costs every step.
  float sleep_speed = 0.3f;
  float sleep_spin = 1.2f;
};

// Adds the bone bodies, their boxes and joints under the skeleton's bones and a
// Ragdoll (kinematic) on the character. Bones are Hips, Spine, UpperChest, Head and
// both arms' and legs' upper and lower segments. Null when the skeleton lacks a bone.
Ragdoll* add_ragdoll(Skeleton& skeleton, const RagdollSettings& settings = {});

// Animator and CharacterController off, the bone boxes on and the bones dynamic,
// each starting with `velocity` (m/s, world: the motion the figure had). Bone bodies
// switched off while the figure lived (to cost the simulation nothing) come back
// into play, with their joints, where the animation left them. False (with a
// logged line) when the character has no ragdoll bones, or the velocity is not finite.
bool switch_to_ragdoll(SceneObject* character, Vec3 velocity = Vec3(0));

}  // namespace engine
