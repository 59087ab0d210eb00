#pragma once
// A simulated body. The colliders on its object and on child objects (down to
// the next body) form one compound shape that moves with it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/SimHandle.h"

namespace engine {

// How add_force reads its vector.
enum class ForceMode {
  Force,           // newtons, spread over the next step (change of velocity = F / mass * step)
  Acceleration,    // m/s², spread over the next step, whatever the mass
  Impulse,         // newton-seconds, at once (change of velocity = J / mass)
  VelocityChange,  // m/s, at once, whatever the mass
};

// Axes that the simulation may not move or turn the body along (world axes).
enum RigidBodyConstraint : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 0,
  kFreezePositionY = 1u << 1,
  kFreezePositionZ = 1u << 2,
  kFreezeRotationX = 1u << 3,
  kFreezeRotationY = 1u << 4,
  kFreezeRotationZ = 1u << 5,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Every setter and push refuses a non-finite number (and a mass of 0 or less,
// a negative drag): the body keeps its last good state and logs its first
// refusal (engine/core/InputCheck.h).
//
// A kinematic body that code moves by its transform (its own object's or a
// parent's) travels with the velocity of that motion, and pushes with it, while
// the moves follow each other within a few frames. A move from rest, or one
// faster than any body travels (100 m/s), is a teleport: the body is placed
// there with no velocity, as it is when made, put back into play or made kinematic.
class RigidBody : public Component {
  ENGINE_COMPONENT(RigidBody)
 public:
  RigidBody() = default;
  RigidBody(const RigidBody&) = default;
  ~RigidBody() override;

  float mass() const { return mass_; }
  void set_mass(float kg);
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool kinematic);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);
  float drag() const { return drag_; }
  void set_drag(float per_second);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float per_second);
  // Local to the object. Until set it is the middle of the body's colliders.
  Vec3 center_of_mass() const;
  void set_center_of_mass(Vec3 local);
  void reset_center_of_mass();
  // World position of the centre of mass.
  Vec3 world_center_of_mass() const;
  uint32_t constraints() const { return constraints_; }
  void set_constraints(uint32_t freeze_bits);
  bool detect_collisions() const { return detect_collisions_; }
  void set_detect_collisions(bool on);
  bool continuous() const { return continuous_; }
  void set_continuous(bool on);

  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;  // rad/s, world axes
  void set_angular_velocity(Vec3 w);
  // Velocity of the body's material at a world point.
  Vec3 point_velocity(Vec3 world_point) const;

  void sleep();
  bool is_sleeping() const;
  void wake_up();
  // A body slower than both of these for a couple of seconds goes to sleep, and costs the
  // simulation nothing until something touches or moves it.
  float sleep_speed() const { return sleep_speed_; }  // m/s
  float sleep_spin() const { return sleep_spin_; }    // rad/s
  void set_sleep_thresholds(float metres_per_second, float radians_per_second);

  void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
  void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `centre`, full strength there, fading to none at `radius`
  // (radius 0: no fading). The push comes from `upward_modifier` metres below the centre,
  // which lifts bodies.
  void add_explosion_force(float force, Vec3 centre, float radius, float upward_modifier = 0,
                           ForceMode mode = ForceMode::Force);
  // Kinematic bodies travel there during the next step (pushing what they meet),
  // unless that is faster than any body travels; dynamic ones are placed there.
  void move_position(Vec3 world_position);
  void move_rotation(Quat world_rotation);

  void list_fields(FieldList& f) override;

 protected:
  void on_attach() override;
  void on_detach() override;
  void on_live_changed(bool live) override;

 private:
  friend struct physics_internal::Impl;
  friend struct WheelSolver;
  friend class PhysicsWorld;
  void settings_changed();

  float mass_ = 1;                 // kg
  float drag_ = 0;                 // 1/s, linear velocity damping
  float angular_drag_ = 0.05f;     // 1/s, angular velocity damping
  bool use_gravity_ = true;        // the world's gravity pulls it
  bool kinematic_ = false;         // moved by code only; pushes dynamic bodies, is never pushed
  bool detect_collisions_ = true;  // off: it simulates but touches nothing
  bool continuous_ = false;        // sweeps fast motion so thin walls are not skipped
  float sleep_speed_ = 0.1f;       // m/s, see set_sleep_thresholds
  float sleep_spin_ = 0.1f;        // rad/s
  bool custom_com_ = false;
  Vec3 com_{0, 0, 0};                   // metres, local centre of mass once set
  uint32_t constraints_ = kFreezeNone;  // RigidBodyConstraint bits

  // Held here while the body is not yet in the simulation.
  Vec3 velocity_{0, 0, 0};          // m/s
  Vec3 angular_velocity_{0, 0, 0};  // rad/s
  Vec3 pending_force_{0, 0, 0};     // N, for the next step
  Vec3 pending_torque_{0, 0, 0};    // N·m, for the next step
  bool has_move_position_ = false;
  bool has_move_rotation_ = false;
  Vec3 move_position_{0, 0, 0};
  Quat move_rotation_{1, 0, 0, 0};
  SimHandle<physics_internal::BodyRec> rec_;
};

}  // namespace engine
