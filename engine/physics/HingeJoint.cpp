/*
 * Keeps a hinge's settings and measures how far it has turned. Each setter stores its value and
 * calls settings_changed, which informs the simulation only while the joint has a record in rec_.
 * The angle compares the current relative rotation with reference_, the one held from when the
 * joint was made.
 */
#include "engine/physics/HingeJoint.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/Impl.h"

namespace engine {

using namespace physics_internal;

HingeJoint::~HingeJoint() = default;

void HingeJoint::on_attach() {
  if (Impl* m = impl_of(*this)) m->add_joint(this);
}

void HingeJoint::on_detach() {
  if (rec_) rec_->impl->remove_joint(this);
}

void HingeJoint::on_live_changed(bool) {
  settings_changed();
}

void HingeJoint::settings_changed() {
  if (rec_) rec_->impl->joint_changed(this);
}

void HingeJoint::set_connected_body(RigidBody* body) {
  connected_ = body;
  settings_changed();
}

void HingeJoint::set_axis(Vec3 local_axis) {
  if (!accept_input(is_finite(local_axis), "set_axis")) return;
  // A near-zero axis has no direction to normalise, so the previous one stays.
  if (glm::length(local_axis) < 1e-6f) return;
  axis_ = glm::normalize(local_axis);
  settings_changed();
}

void HingeJoint::set_anchor(Vec3 local_point) {
  if (!accept_input(is_finite(local_point), "set_anchor")) return;
  anchor_ = local_point;
  settings_changed();
}

void HingeJoint::set_use_limits(bool on) {
  use_limits_ = on;
  settings_changed();
}

void HingeJoint::set_limits(JointLimits limits) {
  if (!accept_input(is_finite(limits.min) && is_finite(limits.max), "set_limits")) return;
  limits_ = limits;
  settings_changed();
}

Quat HingeJoint::relative_rotation() const {
  Quat own = object().rotation();
  // Undoing the other body's rotation leaves only the turn between the two; with no connected
  // body, the world is the frame.
  if (RigidBody* other = connected_.get()) return glm::inverse(other->object().rotation()) * own;
  return own;
}

float HingeJoint::angle() const {
  // The turn since the joint was made, about the axis as it sits in the other frame.
  Quat delta = relative_rotation() * glm::inverse(reference_);
  Vec3 axis = reference_ * glm::normalize(axis_);
  // The projection keeps only the turn about the hinge axis, as the sine of half the angle.
  float s = glm::dot(Vec3(delta.x, delta.y, delta.z), axis);
  float deg = 2.0f * std::atan2(s, delta.w) * kRadToDeg;
  // Brings the doubled angle into (-180, 180]. A quaternion and its negative mean the same
  // rotation, so a 90 degree turn may come out as -270 and is put right here.
  if (deg > 180) deg -= 360;
  if (deg <= -180) deg += 360;
  return deg;
}

void HingeJoint::list_fields(FieldList& f) {
  f.add("connected_body", connected_);
  f.add("axis", axis_);
  f.add("anchor", anchor_);
  f.add("use_limits", use_limits_);
  f.add("limit_min", limits_.min);
  f.add("limit_max", limits_.max);
}

}  // namespace engine
