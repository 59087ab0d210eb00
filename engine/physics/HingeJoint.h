#pragma once
// Ties its object's body to a connected body (or to the world) so that it can
// only turn about one axis through an anchor, optionally between limits.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/SimHandle.h"

namespace engine {

class RigidBody;

struct JointLimits {
  float min = 0;  // degrees
  float max = 0;  // degrees
};

class HingeJoint : public Component {
  ENGINE_COMPONENT(HingeJoint)
 public:
  HingeJoint() = default;
  HingeJoint(const HingeJoint&) = default;
  ~HingeJoint() override;

  Ref<RigidBody> connected_body() const { return connected_; }
  void set_connected_body(RigidBody* body);  // empty: the world
  Vec3 axis() const { return axis_; }
  void set_axis(Vec3 local_axis);
  Vec3 anchor() const { return anchor_; }
  void set_anchor(Vec3 local_point);
  bool use_limits() const { return use_limits_; }
  void set_use_limits(bool on);
  JointLimits limits() const { return limits_; }
  void set_limits(JointLimits limits);
  // Degrees turned about the axis since the joint was made.
  float angle() const;

  void list_fields(FieldList& f) override;

 protected:
  void on_attach() override;
  void on_detach() override;
  void on_live_changed(bool live) override;

 private:
  friend struct physics_internal::Impl;
  friend class PhysicsWorld;
  void settings_changed();
  // This body's rotation relative to the connected one (or the world).
  Quat relative_rotation() const;

  Ref<RigidBody> connected_;    // the other body, or empty for the world
  Vec3 axis_{1, 0, 0};          // local to this object, the turning axis
  Vec3 anchor_{0, 0, 0};        // metres, local point the axis passes through
  bool use_limits_ = false;     // keep the angle within `limits_`
  JointLimits limits_;          // degrees
  Quat reference_{1, 0, 0, 0};  // relative_rotation() when the joint was made
  SimHandle<physics_internal::JointRec> rec_;
};

}  // namespace engine
