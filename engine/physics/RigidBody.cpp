/*
 * Keeps a body's settings and motion in plain fields and passes changes on to the Bullet body once
 * one is linked. Motion reads and writes go to Bullet while the body is in the simulated world and
 * fall back to the fields otherwise. Steady forces and move targets are only stored here for the
 * step to use, while impulses act on the Bullet body at once. Input is checked before anything is
 * stored, so a refused call changes nothing.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/internal/Impl.h"

namespace engine {

using namespace physics_internal;

namespace {
// Null both for an unlinked body and for a linked one that is out of the world; callers take null
// as the sign to use the stored fields.
btRigidBody* sim_body(const SimHandle<BodyRec>& rec) {
  return rec && rec->in_world ? rec->rb.get() : nullptr;
}
}  // namespace

RigidBody::~RigidBody() = default;

void RigidBody::on_attach() {
  if (Impl* m = impl_of(*this)) m->add_body(this);
}

void RigidBody::on_detach() {
  if (rec_) rec_->impl->remove_body(this);
}

void RigidBody::on_live_changed(bool) {
  if (!rec_) return;
  // The motion is copied out before body_changed runs, while velocity() can still read it from
  // Bullet, so the fields hold what the body had when it left play.
  if (!live()) {
    velocity_ = velocity();
    angular_velocity_ = angular_velocity();
  }
  rec_->impl->body_changed(this, true);
  rec_->impl->mark_family_dirty(&object());
}

void RigidBody::settings_changed() {
  if (rec_) rec_->impl->body_changed(this, false);
}

void RigidBody::set_mass(float kg) {
  if (!accept_input(is_finite(kg) && kg > 0, "set_mass")) return;
  if (kg == mass_) return;
  mass_ = kg;
  if (rec_) rec_->impl->body_changed(this, true);
}

void RigidBody::set_kinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (rec_) rec_->impl->body_changed(this, true);
}

void RigidBody::set_use_gravity(bool on) {
  use_gravity_ = on;
  settings_changed();
}

void RigidBody::set_drag(float per_second) {
  if (!accept_input(is_finite(per_second) && per_second >= 0, "set_drag")) return;
  drag_ = per_second;
  settings_changed();
}

void RigidBody::set_angular_drag(float per_second) {
  if (!accept_input(is_finite(per_second) && per_second >= 0, "set_angular_drag")) return;
  angular_drag_ = per_second;
  settings_changed();
}

void RigidBody::set_sleep_thresholds(float metres_per_second, float radians_per_second) {
  if (!accept_input(is_finite(metres_per_second) && is_finite(radians_per_second) &&
                        metres_per_second >= 0 && radians_per_second >= 0,
                    "set_sleep_thresholds"))
    return;
  sleep_speed_ = metres_per_second;
  sleep_spin_ = radians_per_second;
  settings_changed();
}

Vec3 RigidBody::center_of_mass() const {
  // A centre set by code wins over the one in the record; an unlinked body without either reports
  // the object's origin.
  if (custom_com_) return com_;
  return rec_ ? rec_->com : Vec3(0);
}

void RigidBody::set_center_of_mass(Vec3 local) {
  if (!accept_input(is_finite(local), "set_center_of_mass")) return;
  custom_com_ = true;
  com_ = local;  // applied at the next step
}

void RigidBody::reset_center_of_mass() {
  custom_com_ = false;
  if (rec_) rec_->impl->body_changed(this, true);
}

Vec3 RigidBody::world_center_of_mass() const {
  const SceneObject& o = object();
  // Only rotation and position are applied, not scale: a local offset of (0, 1, 0) stays 1 metre
  // long on an object scaled by 2.
  return o.position() + o.rotation() * center_of_mass();
}

void RigidBody::set_constraints(uint32_t freeze_bits) {
  constraints_ = freeze_bits;
  settings_changed();
}

void RigidBody::set_detect_collisions(bool on) {
  if (on == detect_collisions_) return;
  detect_collisions_ = on;
  if (rec_) rec_->impl->body_changed(this, true);
}

void RigidBody::set_continuous(bool on) {
  continuous_ = on;
  settings_changed();
}

Vec3 RigidBody::velocity() const {
  if (btRigidBody* rb = sim_body(rec_)) return to_vec(rb->getLinearVelocity());
  return velocity_;
}

void RigidBody::set_velocity(Vec3 v) {
  if (!accept_input(is_finite(v), "set_velocity")) return;
  velocity_ = v;
  if (btRigidBody* rb = sim_body(rec_)) {
    // A simulated kinematic body keeps the value in the field alone, so velocity() still reports
    // Bullet's figure.
    if (kinematic_) return;
    rb->setLinearVelocity(bt(v));
    // Bullet does not wake a body when its velocity is set, so a sleeping one would ignore the new
    // motion; a zero velocity gives no reason to wake it.
    if (v != Vec3(0)) rb->activate(true);
  }
}

Vec3 RigidBody::angular_velocity() const {
  if (btRigidBody* rb = sim_body(rec_)) return to_vec(rb->getAngularVelocity());
  return angular_velocity_;
}

void RigidBody::set_angular_velocity(Vec3 w) {
  if (!accept_input(is_finite(w), "set_angular_velocity")) return;
  angular_velocity_ = w;
  if (btRigidBody* rb = sim_body(rec_)) {
    if (kinematic_) return;
    rb->setAngularVelocity(bt(w));
    if (w != Vec3(0)) rb->activate(true);
  }
}

Vec3 RigidBody::point_velocity(Vec3 p) const {
  // Bullet wants the point as an offset from the centre of mass, in world axes.
  if (btRigidBody* rb = sim_body(rec_))
    return to_vec(rb->getVelocityInLocalPoint(bt(p) - rb->getCenterOfMassPosition()));
  // Spin adds w x r: turning at (0, 2, 0) rad/s, a point 1 metre along X from the centre gains (0,
  // 0, -2) m/s.
  return velocity_ + glm::cross(angular_velocity_, p - world_center_of_mass());
}

void RigidBody::sleep() {
  btRigidBody* rb = sim_body(rec_);
  if (!rb || kinematic_) return;
  // Both velocities are cleared first, so a later wake-up does not resume the old motion.
  rb->setLinearVelocity(btVector3(0, 0, 0));
  rb->setAngularVelocity(btVector3(0, 0, 0));
  rb->setActivationState(ISLAND_SLEEPING);
}

bool RigidBody::is_sleeping() const {
  btRigidBody* rb = sim_body(rec_);
  // Bodies outside the simulation and kinematic ones count as awake.
  return rb && !kinematic_ && !rb->isActive();
}

void RigidBody::wake_up() {
  if (btRigidBody* rb = sim_body(rec_)) rb->activate(true);
}

void RigidBody::add_force(Vec3 force, ForceMode mode) {
  if (!accept_input(is_finite(force), "add_force")) return;
  if (kinematic_) return;
  btRigidBody* rb = sim_body(rec_);
  switch (mode) {
    case ForceMode::Force:
      pending_force_ += force;
      break;
    case ForceMode::Acceleration:
      // Turned into newtons so one sum serves both modes: 3 m/s² on 2 kg adds 6 N.
      pending_force_ += force * mass_;
      break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      // A velocity change is scaled by mass because Bullet divides an impulse by it: 3 m/s on 2 kg
      // becomes 6 N·s, which gives 3 m/s again.
      Vec3 impulse = mode == ForceMode::Impulse ? force : force * mass_;
      if (rb) {
        rb->applyCentralImpulse(bt(impulse));
        rb->activate(true);
      } else {
        velocity_ += impulse / std::max(1e-3f, mass_);
      }
      break;
    }
  }
}

void RigidBody::add_torque(Vec3 torque, ForceMode mode) {
  if (!accept_input(is_finite(torque), "add_torque")) return;
  if (kinematic_) return;
  btRigidBody* rb = sim_body(rec_);
  switch (mode) {
    case ForceMode::Force:
      pending_torque_ += torque;
      break;
    case ForceMode::Acceleration:
      // Torque is inertia times angular acceleration, and Bullet keeps the inverse tensor, so it
      // is inverted back. The tensor exists only on the simulated body, so outside the simulation
      // this mode adds nothing.
      if (rb) pending_torque_ += to_vec(rb->getInvInertiaTensorWorld().inverse() * bt(torque));
      break;
    case ForceMode::Impulse:
      if (rb) {
        rb->applyTorqueImpulse(bt(torque));
        rb->activate(true);
      }
      break;
    case ForceMode::VelocityChange:
      if (rb) {
        // Setting the velocity directly bypasses Bullet's angular factor, so it is multiplied in
        // here to keep locked axes from turning.
        rb->setAngularVelocity(rb->getAngularVelocity() + bt(torque) * rb->getAngularFactor());
        rb->activate(true);
      } else {
        angular_velocity_ += torque;
      }
      break;
  }
}

void RigidBody::add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode) {
  if (!accept_input(is_finite(force) && is_finite(world_point), "add_force_at_position")) return;
  if (kinematic_) return;
  Vec3 arm = world_point - world_center_of_mass();
  btRigidBody* rb = sim_body(rec_);
  if ((mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) && rb) {
    Vec3 impulse = mode == ForceMode::Impulse ? force : force * mass_;
    rb->applyImpulse(bt(impulse), bt(arm));
    rb->activate(true);
    return;
  }
  Vec3 f = mode == ForceMode::Acceleration ? force * mass_ : force;
  // The acceleration is already in newtons by now; passing its own mode on would multiply by mass
  // a second time.
  add_force(f, mode == ForceMode::Acceleration ? ForceMode::Force : mode);
  add_torque(glm::cross(arm, f), ForceMode::Force);
}

void RigidBody::add_explosion_force(float force, Vec3 centre, float radius, float upward_modifier,
                                    ForceMode mode) {
  if (!accept_input(
          is_finite(force) && is_finite(centre) && is_finite(radius) && is_finite(upward_modifier),
          "add_explosion_force"))
    return;
  Vec3 com = world_center_of_mass();
  // Fading uses the distance to the true centre, while the direction starts from the lowered
  // point. With the centre at the origin, radius 10, force 100, upward_modifier 3 and the body at
  // (4, 0, 0), falloff is 0.6 and the direction (0.8, 0.6, 0), giving a push of (48, 36, 0).
  float d = glm::length(com - centre);
  if (radius > 0 && d > radius) return;
  float falloff = radius > 0 ? 1.0f - d / radius : 1.0f;
  Vec3 from = centre - Vec3(0, upward_modifier, 0);
  Vec3 dir = com - from;
  // A body right on the push's origin has no direction to normalize, so it goes straight up.
  dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vec3(0, 1, 0);
  add_force(dir * (force * falloff), mode);
}

void RigidBody::move_position(Vec3 p) {
  if (!accept_input(is_finite(p), "move_position")) return;
  // Nothing moves yet: the flag marks a waiting target, and a later call before it is used
  // replaces it.
  has_move_position_ = true;
  move_position_ = p;
}

void RigidBody::move_rotation(Quat q) {
  if (!accept_input(is_finite(q), "move_rotation")) return;
  has_move_rotation_ = true;
  move_rotation_ = normalized(q);
}

void RigidBody::list_fields(FieldList& f) {
  f.add("mass", mass_);
  f.add("drag", drag_);
  f.add("angular_drag", angular_drag_);
  f.add("use_gravity", use_gravity_);
  f.add("is_kinematic", kinematic_);
  f.add("detect_collisions", detect_collisions_);
  f.add("continuous", continuous_);
  f.add_custom(
      "constraints",
      [this](const nlohmann::json& j) {
        if (!j.is_number_integer()) return false;
        // Bits beyond the six axes are dropped: 65 loads as 1.
        constraints_ = j.get<uint32_t>() & kFreezeAll;
        return true;
      },
      [this] { return nlohmann::json(constraints_); });
  f.add_custom(
      "center_of_mass",
      [this](const nlohmann::json& j) {
        if (!j.is_array() || j.size() != 3) return false;
        // Every element is checked before com_ is written, so a bad array leaves the old centre
        // whole.
        for (const auto& e : j)
          if (!e.is_number()) return false;
        com_ = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
        custom_com_ = true;
        return true;
      },
      [this] {
        // Null means no custom centre, which keeps an automatic one from being written out as a
        // fixed value.
        return custom_com_ ? nlohmann::json::array({com_.x, com_.y, com_.z}) : nlohmann::json();
      });
}

}  // namespace engine
