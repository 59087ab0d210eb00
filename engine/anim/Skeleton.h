#pragma once
// A character's humanoid skeleton: the bone objects (children of the
// character, so renderers, colliders and ragdoll bodies can sit on them) and
// their rest pose. The animator poses bones relative to the rest pose.
#include <array>
#include <string_view>
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

class Skeleton : public Component {
  ENGINE_COMPONENT(Skeleton)

  Skeleton();
  Skeleton(const Skeleton& other);

  // The object of a humanoid bone; null when the figure lacks it.
  SceneObject* bone(HumanBone b) const;
  void set_bone(HumanBone b, SceneObject* object);
  // Any bone object below the character by name (humanoid or not).
  SceneObject* find_bone(std::string_view name) const;
  // Fills the humanoid slots from descendants named after the bones.
  void assign_bones_by_name();

  // Takes every bone's current local pose as its rest pose.
  void capture_rest_pose();
  Quat rest_rotation(HumanBone b) const { return rest_rotation_[index(b)]; }
  Vec3 rest_position(HumanBone b) const { return rest_position_[index(b)]; }

  void list_fields(FieldList& fields) override;

 protected:
  void on_attach() override;

 private:
  static int index(HumanBone b) { return static_cast<int>(b); }
  std::vector<Ref<SceneObject>> bones_;  // one slot per HumanBone; empty slots allowed
  std::array<Quat, kHumanBoneCount> rest_rotation_;
  std::array<Vec3, kHumanBoneCount> rest_position_;
  bool rest_captured_ = false;
};

}  // namespace engine
