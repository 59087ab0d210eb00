/*
 * Maps each humanoid bone to its name and its parent, with no state beyond one constant name
 * table. Names go both ways through that table, while the parent chain is spelled out in a switch
 * that hangs the spine and both legs from the hips and both arms from the upper chest. Values
 * outside the enum give an empty name or no parent instead of an error.
 */
#include "engine/anim/HumanBone.h"

#include <array>

namespace engine {

namespace {
// Indexed by the enum's numeric value, so the order here must match HumanBone exactly.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",         "Spine",        "Chest",    "UpperChest",    "Neck",          "Head",
    "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand",
    "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot",
};
}  // namespace

std::string_view human_bone_name(HumanBone bone) {
  int i = static_cast<int>(bone);
  return i >= 0 && i < kHumanBoneCount ? kNames[i] : std::string_view{};
}

// The match is exact, including case: "LeftHand" is found, "lefthand" gives nullopt.
std::optional<HumanBone> human_bone_from_name(std::string_view name) {
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (kNames[i] == name) return static_cast<HumanBone>(i);
  return std::nullopt;
}

std::optional<HumanBone> human_bone_parent(HumanBone bone) {
  using B = HumanBone;
  switch (bone) {
    case B::Hips:
      return std::nullopt;
    case B::Spine:
      return B::Hips;
    case B::Chest:
      return B::Spine;
    case B::UpperChest:
      return B::Chest;
    case B::Neck:
      return B::UpperChest;
    case B::Head:
      return B::Neck;
    case B::LeftUpperArm:
      return B::UpperChest;
    case B::LeftLowerArm:
      return B::LeftUpperArm;
    case B::LeftHand:
      return B::LeftLowerArm;
    case B::RightUpperArm:
      return B::UpperChest;
    case B::RightLowerArm:
      return B::RightUpperArm;
    case B::RightHand:
      return B::RightLowerArm;
    case B::LeftUpperLeg:
      return B::Hips;
    case B::LeftLowerLeg:
      return B::LeftUpperLeg;
    case B::LeftFoot:
      return B::LeftLowerLeg;
    case B::RightUpperLeg:
      return B::Hips;
    case B::RightLowerLeg:
      return B::RightUpperLeg;
    case B::RightFoot:
      return B::RightLowerLeg;
  }
  // Reached only by a value cast from outside the enum.
  return std::nullopt;
}

}  // namespace engine
