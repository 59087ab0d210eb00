#pragma once
// The bones every humanoid character has, so code can reach "the right hand"
// or "the spine" without knowing how a figure names its objects.
#include <optional>
#include <string_view>

namespace engine {

enum class HumanBone {
  Hips,
  Spine,
  Chest,
  UpperChest,
  Neck,
  Head,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
};

inline constexpr int kHumanBoneCount = 18;

// The bone's own name ("RightUpperArm"), also the name of its object in built figures.
std::string_view human_bone_name(HumanBone bone);
std::optional<HumanBone> human_bone_from_name(std::string_view name);
// The bone this one hangs from; Hips has none.
std::optional<HumanBone> human_bone_parent(HumanBone bone);

}  // namespace engine
