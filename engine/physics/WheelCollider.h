#pragma once
// A car wheel: a suspension ray along the body's down axis, a spring and
// damper, a spinning wheel with inertia, motor and brake torque, and tyre
// friction from slip curves. It pushes the nearest ancestor RigidBody.
//
// Slip, as reported in WheelHit and fed to the curves (both without units):
// - forward_slip = (wheel surface speed - ground speed along the wheel) / max(|ground
//   speed along the wheel|, 1 m/s). Positive when the wheel spins faster than the ground
//   (driving), -1 for a locked wheel sliding forward.
// - sideways_slip = ground speed across the wheel / max(|ground speed along the wheel|,
//   1 m/s), i.e. the tangent of the slip angle; positive when the tyre slides to its right.
// Friction force = curve(|slip|) x stiffness x the load on the wheel (newtons), read
// along the wheel at the slip left at the end of each step: a wheel whose torque the
// tyre can carry settles below the peak slip; torque beyond that spins it up, and
// only that excess does (up to what motor_power allows).
// The two directions share one tyre: with both slips measured against their curves'
// extremum slips, a tyre past the peak of the two together keeps, in each direction,
// that direction's share of the slide, and short of it the two forces stay inside the
// ellipse of the two peaks. A spinning or locked wheel steers little; a tyre sliding
// sideways drives little.
// At walking speed and below the tyre holds the ground like static friction, up to
// the extremum value: a braked car rests and holds on a slope. The ground pushes back
// along its normal.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class RigidBody;

// Tyre friction as a function of slip: rises from 0 to the extremum, falls to
// the asymptote, then stays level. Values are friction coefficients.
struct WheelFrictionCurve {
  float extremum_slip = 0.4f;        // slip where friction peaks
  float extremum_value = 1;          // friction coefficient at the peak
  float asymptote_slip = 0.8f;       // slip from which friction stays level
  float asymptote_value = 0.5f;      // friction coefficient from there on
  float stiffness = 1;               // multiplies both values (0: no grip at all)
  float evaluate(float slip) const;  // coefficient for |slip|, stiffness included
  static WheelFrictionCurve forward_default() { return {0.4f, 1, 0.8f, 0.5f, 1}; }
  static WheelFrictionCurve sideways_default() { return {0.2f, 1, 0.5f, 0.75f, 1}; }
};

struct JointSpring {
  float spring = 35000;  // N/m
  float damper = 4500;   // N·s/m
  float target_position =
      0.5f;  // rest point along the travel: 0 fully compressed, 1 fully extended
};

struct WheelHit {
  Vec3 point{0, 0, 0};           // metres, world, where the tyre touches
  Vec3 normal{0, 1, 0};          // ground normal
  Vec3 forward_dir{0, 0, 1};     // the tyre's rolling direction on the ground
  Vec3 sideways_dir{1, 0, 0};    // the tyre's right on the ground
  float force = 0;               // N, suspension load
  float forward_slip = 0;        // see the header comment
  float sideways_slip = 0;       // see the header comment
  Collider* collider = nullptr;  // the ground under the wheel
};

class WheelCollider : public Component {
  ENGINE_COMPONENT(WheelCollider)
 public:
  WheelCollider() = default;
  WheelCollider(const WheelCollider& o);

  float radius = 0.5f;               // metres
  float mass = 20;                   // kg, sets the wheel's inertia (a disc)
  float suspension_distance = 0.3f;  // metres of travel below the mounting point
  Vec3 center{0, 0, 0};              // metres, local mounting point (top of the travel)
  JointSpring suspension_spring;
  float motor_torque = 0;            // N·m, positive drives forward
  float brake_torque = 0;            // N·m, always against the spin
  float steer_angle = 0;             // degrees about the body's up axis, positive turns right
  float wheel_damping_rate = 0.25f;  // N·m·s, the bearing's drag on the spin
  // W, the most the motor behind this wheel can turn it with: at speed, or spinning on the
  // spot, the torque it gives falls to motor_power / spin (0: no limit).
  float motor_power = 0;
  // Rolling resistance coefficient: a torque of rolling_resistance x load x radius
  // against the spin, like a light brake that grows with the load. A sound tyre
  // rolls with next to none; a flat one drags.
  float rolling_resistance = 0;
  // These are read as each physics step starts: a non-finite value (or a radius at
  // or below 0, a negative rolling resistance) is refused there and the last good
  // one put back (the wheel logs its first refusal). The radius and the friction
  // curves may change while the car drives (a tyre going flat).

  // A curve with a non-finite or negative number is refused and the last one kept.
  WheelFrictionCurve forward_friction() const { return forward_; }
  void set_forward_friction(const WheelFrictionCurve& c);
  WheelFrictionCurve sideways_friction() const { return sideways_; }
  void set_sideways_friction(const WheelFrictionCurve& c);

  bool is_grounded() const { return grounded_; }
  // Fills `hit` and returns true when the wheel touches the ground.
  bool ground_hit(WheelHit& hit) const;
  // The motor torque the wheel turns with at its spin now (N·m): motor_torque, no more
  // than motor_power allows.
  float driving_torque() const;
  // Revolutions per minute; exactly 0 while locked.
  float rpm() const { return omega_ * 9.549296586f; }
  // Where the wheel mesh goes: the wheel's middle and its steered, spun rotation.
  void world_pose(Vec3& position, Quat& rotation) const;
  // The body this wheel pushes (nearest ancestor body).
  RigidBody* attached_body() const;

  void list_fields(FieldList& f) override;

 protected:
  void on_attach() override;
  void on_detach() override;

 private:
  friend class PhysicsWorld;
  friend struct WheelSolver;
  WheelFrictionCurve forward_ = WheelFrictionCurve::forward_default();
  WheelFrictionCurve sideways_ = WheelFrictionCurve::sideways_default();
  // The inputs as last accepted by a step.
  struct Inputs {
    float radius = 0.5f, mass = 20, suspension_distance = 0.3f;
    float motor_torque = 0, brake_torque = 0, steer_angle = 0, wheel_damping_rate = 0.25f;
    float rolling_resistance = 0;
    Vec3 center{0, 0, 0};
  };
  Inputs good_;
  void check_inputs();
  // Simulation state.
  bool grounded_ = false;
  WheelHit hit_;
  float omega_ = 0;      // rad/s about the axle
  float spin_ = 0;       // radians turned, for the mesh
  float extension_ = 0;  // metres the wheel hangs below the mounting point
  float load_ = 0;       // N
};

}  // namespace engine
