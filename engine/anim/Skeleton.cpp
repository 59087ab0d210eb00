/*
 * Maps humanoid bones to scene objects and remembers the local pose they rest in. On attach the
 * empty slots are filled by name first and the rest pose is read after, because capture skips
 * slots without an object.
 */
#include "engine/anim/Skeleton.h"

#include "engine/core/SceneObject.h"

namespace engine {

Skeleton::Skeleton() : bones_(kHumanBoneCount) {
  rest_rotation_.fill(Quat(1, 0, 0, 0));
  rest_position_.fill(Vec3(0));
}

Skeleton::Skeleton(const Skeleton& other)
    : Component(other),
      bones_(other.bones_),
      rest_rotation_(other.rest_rotation_),
      rest_position_(other.rest_position_),
      rest_captured_(other.rest_captured_) {}

SceneObject* Skeleton::bone(HumanBone b) const {
  int i = index(b);
  return i >= 0 && i < static_cast<int>(bones_.size()) ? bones_[i].get() : nullptr;
}

void Skeleton::set_bone(HumanBone b, SceneObject* object) {
  bones_[index(b)] = Ref<SceneObject>(object);
}

SceneObject* Skeleton::find_bone(std::string_view name) const {
  return object().find_descendant(name);
}

void Skeleton::assign_bones_by_name() {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    auto b = static_cast<HumanBone>(i);
    // A slot already filled is kept; a name not found leaves its slot empty.
    if (!bones_[i]) bones_[i] = Ref<SceneObject>(object().find_descendant(human_bone_name(b)));
  }
}

void Skeleton::capture_rest_pose() {
  for (int i = 0; i < kHumanBoneCount; ++i) {
    if (SceneObject* o = bones_[i].get()) {
      rest_rotation_[i] = o->local_rotation();
      rest_position_[i] = o->local_position();
    }
  }
  rest_captured_ = true;
}

void Skeleton::list_fields(FieldList& fields) {
  if (bones_.size() != kHumanBoneCount) bones_.resize(kHumanBoneCount);
  fields.add("bones", bones_);
}

void Skeleton::on_attach() {
  // A skeleton read from a scene file names no bones: find them by name.
  bones_.resize(kHumanBoneCount);
  assign_bones_by_name();
  // A copy brings its rest pose along, so one made in mid-animation does not take the current pose
  // for its rest.
  if (!rest_captured_) capture_rest_pose();
}

}  // namespace engine
