#include "game/weapons/ObjectTaggedDamage.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "game/utilities/ArrayActiveDistanse_Cs.h"

namespace game {

namespace {
constexpr const char* kBrokenMetric = "props_broken";  // props knocked loose or replaced, this run
constexpr float kThrowAhead = 1.15f;  // a loose prop leaves faster than the car that struck it
constexpr float kThrowAside = 0.35f;  // and off to the side it was struck on, per m/s of the car
constexpr float kThrowUp = 2.5f;      // m/s
}  // namespace

void ObjectTaggedDamage::on_create() {
  // Only a prop in sight reacts; the visibility reports switch it on.
  set_enabled(false);
  arm();
}

void ObjectTaggedDamage::on_first_frame() {
  if (!ArraySaveObj.get()) ArraySaveObj = world().main_camera_object();
}

void ObjectTaggedDamage::on_became_visible() {
  set_enabled(true);
  ActiveCull = true;
  arm();
}

void ObjectTaggedDamage::on_became_invisible() {
  set_enabled(false);
  ActiveCull = false;
  arm();
}

bool ObjectTaggedDamage::can_break() const {
  if (!ActiveCull) return false;
  if (!InstObj.get()) return !loose_;
  return IfInstant && CountInst == 0;
}

void ObjectTaggedDamage::arm() {
  const float give_way = can_break() ? NeedHitPower : 0;
  const float mass = MaxMass > 0 ? MaxMass : 1;
  for (engine::Collider* c : object().get_components<engine::Collider>())
    if (!c->is_trigger()) c->set_give_way(give_way, mass);
}

void ObjectTaggedDamage::BackFristLocation() {
  object().set_position_and_rotation(SaveFrisPos, SaveFrisRot);
}

void ObjectTaggedDamage::whole_again() {
  if (engine::SceneObject* pieces = broken_.get()) world().destroy(pieces);
  broken_ = nullptr;
  loose_ = false;
  arm();
}

void ObjectTaggedDamage::on_contact_begin(const engine::Contact& c) {
  if (!saved_) {
    saved_ = true;
    SaveFrisPos = object().position();
    SaveFrisRot = object().rotation();
  }
  if (!ActiveCull || glm::length(c.relative_velocity) <= NeedHitPower) return;
  if (!InstObj.get()) {
    loosen(c);
  } else if (IfInstant) {
    if (CountInst == 0) replace_by_broken();
  } else if (engine::SceneObject* shown = ActiveObj.get()) {
    shown->set_position(object().position());
    shown->set_active(true);
  }
  arm();
}

void ObjectTaggedDamage::loosen(const engine::Contact& c) {
  loose_ = true;
  if (!object().get_component<engine::RigidBody>()) {
    auto* body = object().add_component<engine::RigidBody>();
    body->set_mass(MaxMass);
    if (c.body && !c.body->is_kinematic()) body->set_velocity(throw_velocity(c));
    world().metrics().add(kBrokenMetric, 1);
  }
  join_restore_list();
}

// Struck while standing, it already took its share of the blow: it is thrown on ahead of
// what hit it, a little up and off to the side it was struck on, out of the way rather
// than left to ride on a bumper.
engine::Vec3 ObjectTaggedDamage::throw_velocity(const engine::Contact& c) {
  const engine::Vec3 v = c.body->velocity();
  const engine::SceneObject& striker = c.body->object();
  const engine::Vec3 hit = c.contacts.empty() ? object().position() : c.contacts.front().point;
  float side = glm::dot(hit - striker.position(), striker.right());
  if (std::abs(side) < 0.1f) side = random().value() < 0.5f ? -1.0f : 1.0f;
  const engine::Vec3 aside = striker.right() * (side > 0 ? 1.0f : -1.0f);
  return v * kThrowAhead + aside * (glm::length(v) * kThrowAside) + engine::Vec3(0, kThrowUp, 0);
}

void ObjectTaggedDamage::replace_by_broken() {
  CountInst = 1;
  engine::SceneObject* at = PosInstantObj.get() ? PosInstantObj.get() : &object();
  broken_ = world().instantiate(*InstObj.get(), at->position(), at->rotation());
  world().metrics().add(kBrokenMetric, 1);
  join_restore_list();
  object().set_active(false);
}

void ObjectTaggedDamage::join_restore_list() {
  if (!ArraySaveObj.get()) ArraySaveObj = world().main_camera_object();
  engine::SceneObject* holder = ArraySaveObj.get();
  if (!holder) return;
  ArrayActiveDistanse_Cs* list = restore_list_on(*holder);
  list->set_enabled(true);
  list->Register(object());
}

void ObjectTaggedDamage::list_fields(engine::FieldList& f) {
  f.add("ActiveObj", ActiveObj);
  f.add("InstObj", InstObj);
  f.add("IfInstant", IfInstant);
  f.add("PosInstantObj", PosInstantObj);
  f.add("ArraySaveObj", ArraySaveObj);
  f.add("CountInst", CountInst);
  f.add("SaveFrisPos", SaveFrisPos);
  f.add("SaveFrisRot", SaveFrisRot);
  f.add("MaxMass", MaxMass);
  f.add("NeedHitPower", NeedHitPower);
  f.add("ActiveCull", ActiveCull);
}

}  // namespace game
