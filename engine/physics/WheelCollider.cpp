#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/Impl.h"

namespace engine {

using namespace physics_internal;

namespace {
// Below this ground speed (m/s) the tyre grips like static friction.
constexpr float kWalkingSpeed = 1.5f;
// Slip is measured against at least this speed (m/s), so it stays finite when stopped.
constexpr float kSlipSpeedFloor = 1.0f;

float smooth01(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// The curve's force for `slip`, never more than the `wanted` force that would
// cancel the slip within this step.
float sliding_force(float wanted, float slip, float load, const WheelFrictionCurve& curve) {
  float grip = curve.evaluate(slip) * load;
  return std::copysign(std::min(grip, std::fabs(wanted)), wanted);
}

// The curve's force along a spinning wheel, read at the slip that is left once the
// force has acted over the step. `would_slip` is the slip velocity (m/s) the wheel
// would end the step with if the tyre pushed nothing (after a whole step of motor
// torque, say) and each newton of tyre force takes `per_newton` m/s of it away (the
// wheel slows and the car speeds up). Reading the curve at `would_slip` instead
// takes a wheel the tyre could hold for one far past the peak, where it grips
// least, and it spins up without end; read here, a wheel transfers its torque up
// to what the tyre can carry and spins up only by the rest.
float settled_force(float would_slip, float per_newton, float slip_speed, float load,
                    const WheelFrictionCurve& curve) {
  float s = std::fabs(would_slip);
  if (!(s > 0) || !(load > 0) || !(per_newton > 0)) return 0;
  auto grip_at = [&](float left) { return load * curve.evaluate(left / slip_speed); };
  // Above zero: leaving only `left` of the slip takes more force than the tyre gives there.
  auto short_of = [&](float left) { return (s - left) / per_newton - grip_at(left); };
  float es = std::max(1e-4f, curve.extremum_slip);
  float peak_at = std::min(s, es * slip_speed);
  float level_at = std::min(s, std::max(es + 1e-4f, curve.asymptote_slip) * slip_speed);
  if (short_of(peak_at) <= 0) {
    // Settles below the peak, where the curve is L·t·(2 - t) for t = left / p: the
    // balance (s - t·p) / per_newton = L·t·(2 - t) is a quadratic in t; take its
    // smaller root (written so that it stays exact when L is small).
    float p = es * slip_speed;
    float L = load * std::max(0.0f, curve.extremum_value * curve.stiffness);
    float c = s / per_newton, b = 2 * L + p / per_newton;
    float t = 2 * c / (b + std::sqrt(std::max(0.0f, b * b - 4 * L * c)));
    return std::copysign(std::max(0.0f, s - t * p) / per_newton, would_slip);
  }
  if (short_of(level_at) > 0)  // slides on beyond the curve's level part
    return std::copysign(std::min(grip_at(level_at), s / per_newton), would_slip);
  // Settles on the falling part: short_of(lo) > 0 >= short_of(hi); halve the bracket.
  float lo = peak_at, hi = level_at;
  for (int i = 0; i < 20; ++i) {
    float mid = 0.5f * (lo + hi);
    (short_of(mid) > 0 ? lo : hi) = mid;
  }
  return std::copysign((s - hi) / per_newton, would_slip);
}

// The tyre force along one direction: the `sliding` force, blended at walking pace
// and below (`speed`, the ground speed) into matching the ground up to the peak
// grip, like static friction.
float tyre_force(float wanted, float sliding, float load, const WheelFrictionCurve& curve,
                 float speed) {
  float peak = std::max(0.0f, curve.extremum_value * curve.stiffness) * load;
  float holding = std::clamp(wanted, -peak, peak);
  float w = smooth01((speed - 0.5f * kWalkingSpeed) / (0.5f * kWalkingSpeed));
  return holding + (sliding - holding) * w;
}
}  // namespace

float WheelFrictionCurve::evaluate(float slip) const {
  float s = std::fabs(slip);
  float es = std::max(1e-4f, extremum_slip);
  float as = std::max(es + 1e-4f, asymptote_slip);
  float v;
  if (s <= es) {
    float t = s / es;
    v = extremum_value * t * (2 - t);  // rises steeply, level at the peak
  } else if (s < as) {
    float t = smooth01((s - es) / (as - es));
    v = extremum_value + (asymptote_value - extremum_value) * t;
  } else {
    v = asymptote_value;
  }
  return std::max(0.0f, v * stiffness);
}

namespace {
bool usable(const WheelFrictionCurve& c) {
  for (float v :
       {c.extremum_slip, c.extremum_value, c.asymptote_slip, c.asymptote_value, c.stiffness})
    if (!is_finite(v) || v < 0) return false;
  return true;
}
}  // namespace

void WheelCollider::set_forward_friction(const WheelFrictionCurve& c) {
  if (accept_input(usable(c), "set_forward_friction")) forward_ = c;
}

void WheelCollider::set_sideways_friction(const WheelFrictionCurve& c) {
  if (accept_input(usable(c), "set_sideways_friction")) sideways_ = c;
}

// The wheel's simulation, run before each step by the physics facility.
struct WheelSolver {
  WheelCollider& w;
  Impl& m;
  float dt;
  WheelRec& rec;
  BodyRec* body = nullptr;         // the body the wheel pushes, found once per step
  BodyRec* ground_body = nullptr;  // the simulated body under the wheel, if any
  Quat rotation{1, 0, 0, 0};       // the body's (or the wheel's own) rotation this step
  Vec3 mount{0, 0, 0};             // world, the top of the travel
  // What the wheels of one car may meet, gathered once per step when one of them casts.
  struct Near {
    bool gathered = false;
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    std::vector<btCollisionObject*> objects;
  };
  Near* near = nullptr;

  // What the game wrote since the last step enters the simulation here.
  static void check_inputs(WheelCollider& wheel) { wheel.check_inputs(); }

  // The wheel's attached_body(), looked up again only when bodies came or went or
  // an object between the wheel and its body was moved to another parent.
  static RigidBody* nearest_body(Impl& m, WheelRec& r) {
    bool same = r.depth > 0 && r.bodies_version == m.bodies_version;
    for (int i = 0; same && i + 1 < r.depth; ++i) same = r.chain[i]->parent() == r.chain[i + 1];
    if (same) return r.body;
    r.body = r.wheel->attached_body();
    r.bodies_version = m.bodies_version;
    r.depth = 0;
    if (!r.body) return nullptr;  // looked up again each step until the wheel has a body
    for (const SceneObject* o = &r.wheel->object(); o && r.depth < WheelRec::kChain;
         o = o->parent()) {
      r.chain[r.depth++] = o;
      if (o == &r.body->object()) return r.body;
    }
    r.depth = 0;  // deeper than remembered: looked up each step
    return r.body;
  }

  static BodyRec* find_body(RigidBody* b) {
    if (!b || !b->rec_) return nullptr;
    BodyRec* r = b->rec_.get();
    return r->in_world ? r : nullptr;
  }

  Quat body_rotation() const {
    return body ? to_quat(body->rb->getWorldTransform().getRotation()) : w.object().rotation();
  }

  // A sleeping car stays asleep until it is driven.
  bool asleep() const {
    if (body->rb->isActive()) return false;
    if (w.motor_torque == 0) return true;
    body->rb->activate(true);
    return false;
  }

  float inertia() const { return std::max(0.05f, 0.5f * w.mass * w.radius * w.radius); }

  // The suspension ray: from the top of the travel down past the wheel's bottom.
  void ray(Vec3& from, Vec3& to) const {
    float travel = std::max(0.0f, w.suspension_distance);
    float radius = std::max(0.01f, w.radius);
    Vec3 up = body_rotation() * Vec3(0, 1, 0);
    from = w.object().transform_point(w.center);
    to = from - up * (travel + radius);
  }

  void suspension() {
    w.grounded_ = false;
    w.load_ = 0;
    w.hit_ = WheelHit{};
    float travel = std::max(0.0f, w.suspension_distance);
    float radius = std::max(0.01f, w.radius);
    w.extension_ = travel;
    if (!w.live()) return;
    rotation = body_rotation();
    Vec3 up = rotation * Vec3(0, 1, 0);
    mount = w.object().transform_point(w.center);
    QueryFilter f;
    f.collide_with_layer = w.object().layer();
    f.skip_body = body;
    if (body) f.skip_family = &body->body->object();
    float reach = travel + radius;
    const std::optional<QueryHit>& hit = cast(mount, mount - up * reach, f);
    if (!hit) return;
    float dist = hit->fraction * reach;
    float extension = dist - radius;  // below zero: pressed past the top of the travel
    w.extension_ = std::clamp(extension, 0.0f, travel);
    w.grounded_ = true;
    w.hit_.point = hit->point;
    w.hit_.normal = hit->normal;
    w.hit_.collider = hit->rec->collider;
    ground_body = hit->rec->owner;
    if (!body || body->body->is_kinematic()) return;
    ++body->grounded_wheels;
    if (asleep()) return;
    const JointSpring& s = w.suspension_spring;
    float rest = std::clamp(s.target_position, 0.0f, 1.0f) * travel;
    Vec3 centre = mount - up * w.extension_;
    Vec3 v = point_velocity(hit->point) - ground_velocity(hit->point);
    float compressing = -glm::dot(v, up);
    float force = s.spring * (rest - extension) + s.damper * compressing;
    w.load_ = std::max(0.0f, force);
    w.hit_.force = w.load_;
    // The ground pushes back along its normal: a car leaning on its springs (its weight
    // forward of the middle, say) is not pushed along the street by its own lean.
    body->rb->applyForce(bt(hit->normal * w.load_),
                         bt(centre) - body->rb->getCenterOfMassPosition());
  }

  // The suspension ray. A sleeping, undriven car's wheels keep their last answer
  // while nothing it depends on changed: the same ray, no scenery added, moved or
  // removed, no body come or gone, and the ground under them scenery.
  const std::optional<QueryHit>& cast(Vec3 from, Vec3 to, const QueryFilter& f) {
    bool parked = body && !body->rb->isActive() && w.motor_torque == 0;
    bool same = parked && rec.cast_valid && rec.cast_from == from && rec.cast_to == to &&
                rec.cast_layer == f.collide_with_layer && rec.cast_scenery == m.scenery_version &&
                rec.cast_bodies == m.bodies_version;
    if (same) return rec.cast_hit;
    btVector3 lo = bt(glm::min(from, to)), hi = bt(glm::max(from, to));
    if (near && near->lo.x() <= lo.x() && near->lo.y() <= lo.y() && near->lo.z() <= lo.z() &&
        hi.x() <= near->hi.x() && hi.y() <= near->hi.y() && hi.z() <= near->hi.z()) {
      if (!near->gathered) {
        QueryFilter all;  // every wheel's own filter picks from these
        all.skip_body = f.skip_body;
        all.skip_family = f.skip_family;
        m.gather(near->lo, near->hi, all, near->objects);
        near->gathered = true;
      }
      rec.cast_hit = m.ray_among(near->objects, from, to, f);
    } else {
      rec.cast_hit = m.ray_closest(from, to, f);
    }
    rec.cast_valid = !rec.cast_hit || rec.cast_hit->rec->actor.kind == ActorKind::Static;
    rec.cast_from = from;
    rec.cast_to = to;
    rec.cast_layer = f.collide_with_layer;
    rec.cast_scenery = m.scenery_version;
    rec.cast_bodies = m.bodies_version;
    return rec.cast_hit;
  }

  Vec3 point_velocity(Vec3 p) const {
    return to_vec(body->rb->getVelocityInLocalPoint(bt(p) - body->rb->getCenterOfMassPosition()));
  }

  // Velocity of the ground's material under the wheel (still for scenery).
  Vec3 ground_velocity(Vec3 p) const {
    return ground_body ? ground_body->body->point_velocity(p) : Vec3(0);
  }

  // The mass a push at world point `p` along unit `d` moves, as this wheel's part of
  // what all the car's grounded wheels push together there: 1 / (n (1/m + (r x d) I^-1 (r x d))).
  float effective_mass(Vec3 p, Vec3 d) const {
    const btRigidBody& rb = *body->rb;
    btVector3 r = bt(p) - rb.getCenterOfMassPosition();
    btVector3 arm = r.cross(bt(d)) * rb.getAngularFactor();
    float k = rb.getInvMass() + (rb.getInvInertiaTensorWorld() * arm).dot(arm);
    float n = float(std::max(1, body->grounded_wheels));
    return k > 0 ? 1.0f / (n * k) : std::max(1e-3f, body->body->mass()) / n;
  }

  // Free spin in the air or without a body: motor, bearing drag and brake only.
  void spin_free() {
    float I = inertia();
    const float motor = w.driving_torque();
    float omega = w.omega_ + (motor - w.wheel_damping_rate * w.omega_) / I * dt;
    float brake = std::max(0.0f, w.brake_torque) / I * dt;
    w.omega_ = std::fabs(omega) <= brake ? 0.0f : omega - std::copysign(brake, omega);
    w.spin_ += w.omega_ * dt;
  }

  void friction() {
    if (!w.live()) return;
    if (!w.grounded_ || !body || body->body->is_kinematic()) {
      spin_free();
      return;
    }
    if (asleep()) {
      w.omega_ = 0;  // a parked car's wheels rest with it
      return;
    }
    btRigidBody& rb = *body->rb;
    RigidBody& rbody = *body->body;
    Quat q = rotation;
    Vec3 up = q * Vec3(0, 1, 0);
    Vec3 n = w.hit_.normal;
    Vec3 heading = q * (angle_axis(w.steer_angle, Vec3(0, 1, 0)) * Vec3(0, 0, 1));
    Vec3 f = heading - n * glm::dot(heading, n);
    if (glm::length(f) < 1e-4f) {
      spin_free();
      return;
    }
    f = glm::normalize(f);
    Vec3 s = glm::cross(n, f);  // the tyre's right
    w.hit_.forward_dir = f;
    w.hit_.sideways_dir = s;

    float radius = std::max(0.01f, w.radius);
    Vec3 p = w.hit_.point;
    Vec3 v = point_velocity(p) - ground_velocity(p);
    float vf = glm::dot(v, f), vs = glm::dot(v, s);
    float speed = std::sqrt(vf * vf + vs * vs);
    Vec3 gravity = rbody.use_gravity() ? m.owner.gravity() : Vec3(0);
    float af = glm::dot(gravity, f), as = glm::dot(gravity, s);
    // The mass each wheel moves along each direction: its part of the car, less where a
    // push at the tyre also turns the body (a tall, light car rocks on its tyres). Taken as
    // the whole body's mass, the tyre would overshoot each step, and a parked car would
    // rock from side to side on its tyres for ever.
    float share = effective_mass(p, f);
    float share_side = effective_mass(p, s);
    float N = w.load_;
    float I = inertia();
    float slip_speed = std::max(std::fabs(vf), kSlipSpeedFloor);

    // Along the wheel: spin under motor and brake, tyre force from the slip.
    const float motor = w.driving_torque();
    float omega = w.omega_ + (motor - w.wheel_damping_rate * w.omega_) / I * dt;
    // Rolling resistance works on the spin like the brake does.
    const float brake_torque =
        std::max(0.0f, w.brake_torque) + std::max(0.0f, w.rolling_resistance) * N * radius;
    float brake = brake_torque / I * dt;
    float fx = 0;
    bool locked = false;
    bool held = false;  // the brake holds the wheel still
    if (std::fabs(omega) <= brake) {
      // The brake can hold the wheel still this step: check it holds against the tyre.
      float slip_velocity = -(vf + af * dt);
      float wanted = slip_velocity * share / dt;
      float sliding = sliding_force(wanted, slip_velocity / slip_speed, N, w.forward_);
      float force = tyre_force(wanted, sliding, N, w.forward_, speed);
      if (std::fabs(motor - force * radius) <= brake_torque) {
        locked = true;
        held = true;
        fx = force;
        w.omega_ = 0;
      } else {
        // The brake cannot hold the wheel against the tyre: it slips, passing its whole
        // torque to the ground, and the wheel rolls on with the street.
        float along = std::fabs(vf) > 1e-4f ? std::copysign(1.0f, vf) : std::copysign(1.0f, omega);
        fx = (motor - along * brake_torque) / radius;
        if (std::fabs(fx) > std::fabs(force)) fx = std::copysign(std::fabs(force), fx);
        locked = true;  // the spin is settled here
        w.omega_ = vf / radius;
      }
    }
    if (!locked) {
      if (std::fabs(omega) > brake) omega -= std::copysign(brake, omega);
      float slip_velocity = omega * radius - (vf + af * dt);
      float per_newton = (radius * radius / I + 1.0f / share) * dt;
      float wanted = slip_velocity / per_newton;
      float sliding = settled_force(slip_velocity, per_newton, slip_speed, N, w.forward_);
      fx = tyre_force(wanted, sliding, N, w.forward_, speed);
      w.omega_ = omega - fx * radius / I * dt;
    }

    // Across the wheel: cancel the sideways slide as far as the grip allows.
    float wanted_side = -(vs + as * dt) * share_side / dt;
    float fs = tyre_force(wanted_side, sliding_force(wanted_side, vs / slip_speed, N, w.sideways_),
                          N, w.sideways_, speed);

    // Both directions share one tyre's grip. A tyre sliding both ways pushes along its
    // slide: the more a driven wheel spins, or a tyre slides sideways, the less it has
    // for the other way. So a car sliding through a turn cannot drive on through it,
    // and a locked wheel does not steer.
    float forward_slip = (w.omega_ * radius - vf) / slip_speed;
    float kx = std::fabs(forward_slip) / std::max(1e-4f, w.forward_.extremum_slip);
    float ky = std::fabs(vs / slip_speed) / std::max(1e-4f, w.sideways_.extremum_slip);
    float k = std::sqrt(kx * kx + ky * ky);
    float keep_x = 1, keep_s = 1;
    if (k > 1) {
      keep_x = kx / k;
      keep_s = ky / k;
    }
    // Short of sliding the two together stay inside the grip ellipse.
    float peak_x = w.forward_.evaluate(w.forward_.extremum_slip) * N;
    float peak_s = w.sideways_.evaluate(w.sideways_.extremum_slip) * N;
    float ex = peak_x > 0 ? fx * keep_x / peak_x : 0, es = peak_s > 0 ? fs * keep_s / peak_s : 0;
    float e = ex * ex + es * es;
    if (e > 1) {
      keep_x /= std::sqrt(e);
      keep_s /= std::sqrt(e);
    }
    if (peak_x <= 0) keep_x = 0;
    if (peak_s <= 0) keep_s = 0;
    if (keep_x < 1 && !held) {
      // The push the tyre could not give back stays in the wheel's spin.
      float before = w.omega_;
      w.omega_ += fx * (1 - keep_x) * radius / I * dt;
      if (before * w.omega_ < 0) w.omega_ = 0;
    }
    fx *= keep_x;
    fs *= keep_s;

    w.hit_.forward_slip = (w.omega_ * radius - vf) / slip_speed;
    w.hit_.sideways_slip = vs / slip_speed;
    w.spin_ += w.omega_ * dt;
    Vec3 centre = mount - up * w.extension_;
    Vec3 force = f * fx + s * fs;
    rb.applyForce(bt(force), bt(centre) - rb.getCenterOfMassPosition());
  }
};

void physics_internal::run_wheels(Impl& impl, float dt) {
  if (impl.wheels.empty()) return;
  std::vector<WheelSolver> solvers;
  solvers.reserve(impl.wheels.size());
  for (WheelRec& r : impl.wheels) {
    WheelSolver::check_inputs(*r.wheel);
    solvers.push_back(WheelSolver{*r.wheel, impl, dt, r});
    WheelSolver& s = solvers.back();
    s.body = WheelSolver::find_body(WheelSolver::nearest_body(impl, r));
    if (s.body) s.body->grounded_wheels = 0;
  }
  // One gathering box round each car's wheels.
  std::vector<WheelSolver::Near> near;
  near.reserve(solvers.size());
  std::unordered_map<BodyRec*, size_t> car_of;
  std::vector<size_t> slot(solvers.size(), SIZE_MAX);
  for (size_t i = 0; i < solvers.size(); ++i) {
    WheelSolver& s = solvers[i];
    if (!s.body || !s.w.live()) continue;
    Vec3 from, to;
    s.ray(from, to);
    btVector3 lo = bt(glm::min(from, to) - Vec3(0.01f)), hi = bt(glm::max(from, to) + Vec3(0.01f));
    auto [it, added] = car_of.try_emplace(s.body, near.size());
    if (added) {
      near.emplace_back();
      near.back().lo = lo;
      near.back().hi = hi;
    } else {
      near[it->second].lo.setMin(lo);
      near[it->second].hi.setMax(hi);
    }
    slot[i] = it->second;
  }
  for (size_t i = 0; i < solvers.size(); ++i)
    if (slot[i] != SIZE_MAX) solvers[i].near = &near[slot[i]];
  for (WheelSolver& s : solvers) s.suspension();
  for (WheelSolver& s : solvers) s.friction();
}

WheelCollider::WheelCollider(const WheelCollider& o)
    : Component(o),
      radius(o.radius),
      mass(o.mass),
      suspension_distance(o.suspension_distance),
      center(o.center),
      suspension_spring(o.suspension_spring),
      motor_torque(o.motor_torque),
      brake_torque(o.brake_torque),
      steer_angle(o.steer_angle),
      wheel_damping_rate(o.wheel_damping_rate),
      motor_power(o.motor_power),
      rolling_resistance(o.rolling_resistance),
      forward_(o.forward_),
      sideways_(o.sideways_),
      good_(o.good_) {}

void WheelCollider::check_inputs() {
  if (accept_input(is_finite(radius) && radius > 0, "radius"))
    good_.radius = radius;
  else
    radius = good_.radius;
  if (accept_input(is_finite(rolling_resistance) && rolling_resistance >= 0, "rolling_resistance"))
    good_.rolling_resistance = rolling_resistance;
  else
    rolling_resistance = good_.rolling_resistance;
  keep_finite(mass, good_.mass, "mass");
  keep_finite(suspension_distance, good_.suspension_distance, "suspension_distance");
  keep_finite(motor_torque, good_.motor_torque, "motor_torque");
  keep_finite(brake_torque, good_.brake_torque, "brake_torque");
  keep_finite(steer_angle, good_.steer_angle, "steer_angle");
  keep_finite(wheel_damping_rate, good_.wheel_damping_rate, "wheel_damping_rate");
  keep_finite(center, good_.center, "center");
}

void WheelCollider::on_attach() {
  if (Impl* m = impl_of(*this)) m->add_wheel(this);
}

void WheelCollider::on_detach() {
  if (auto* pw = world().system<PhysicsWorld>()) pw->impl().remove_wheel(this);
}

float WheelCollider::driving_torque() const {
  if (!(motor_power > 0) || motor_torque == 0) return motor_torque;
  // Spinning against the motor (reversing onto forward gear, say) takes no power from it.
  float spin = omega_ * std::copysign(1.0f, motor_torque);
  if (spin <= 0) return motor_torque;
  return std::copysign(std::min(std::fabs(motor_torque), motor_power / spin), motor_torque);
}

bool WheelCollider::ground_hit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::world_pose(Vec3& position, Quat& rotation) const {
  const SceneObject& o = object();
  RigidBody* body = attached_body();
  Quat q = body ? body->object().rotation() : o.rotation();
  Vec3 up = q * Vec3(0, 1, 0);
  position = o.transform_point(center) - up * extension_;
  rotation =
      q * angle_axis(steer_angle, Vec3(0, 1, 0)) * angle_axis(spin_ * kRadToDeg, Vec3(1, 0, 0));
}

RigidBody* WheelCollider::attached_body() const {
  return object().get_component_in_parent<RigidBody>();
}

void WheelCollider::list_fields(FieldList& f) {
  f.add("radius", radius);
  f.add("mass", mass);
  f.add("suspension_distance", suspension_distance);
  f.add("center", center);
  f.add("motor_torque", motor_torque);
  f.add("brake_torque", brake_torque);
  f.add("steer_angle", steer_angle);
  f.add("wheel_damping_rate", wheel_damping_rate);
  f.add("motor_power", motor_power);
  f.add("rolling_resistance", rolling_resistance);
  f.add("spring", suspension_spring.spring);
  f.add("damper", suspension_spring.damper);
  f.add("target_position", suspension_spring.target_position);
  auto curve = [&f](const std::string& prefix, WheelFrictionCurve& c) {
    f.add(prefix + "_extremum_slip", c.extremum_slip);
    f.add(prefix + "_extremum_value", c.extremum_value);
    f.add(prefix + "_asymptote_slip", c.asymptote_slip);
    f.add(prefix + "_asymptote_value", c.asymptote_value);
    f.add(prefix + "_stiffness", c.stiffness);
  };
  curve("forward", forward_);
  curve("sideways", sideways_);
}

}  // namespace engine
