#include "game/vehicles/DoorGetHit.h"

#include "game/vehicles/CarBoneDmgInfos.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"

namespace game {

void DoorGetHit::on_first_frame() {
  if (!CarControllerObj) CarControllerObj = world().find_with_tag("CarsController");
  if (!rb) rb = object().get_component<engine::RigidBody>();
}

void DoorGetHit::on_contact_begin(const engine::Contact& c) {
  if (!CarControllerObj || !c.object) return;
  // Its own car (the body it hangs from, the other doors) never knocks it off.
  if (c.object == &object() || c.object->root() == object().root()) return;
  if (c.object->compare_tag("Car") || c.object->compare_tag("CollObj") ||
      c.object->compare_tag("CarDmgObj"))
    return;
  HitPower = glm::length(c.relative_velocity);
  if (HitPower > NeedHitPower) tear_off();
}

// Door and body part drop away together, still hinged to each other. Loose
// bodies under a car would be carried along with it, so both leave the car.
using engine::SceneObject;

void DoorGetHit::tear_off() {
  if (SceneObject* joined = JoinedObj.get()) {
    if (auto* body = joined->get_component<engine::RigidBody>()) {
      body->set_kinematic(false);
      body->set_use_gravity(true);
    }
    joined->set_parent(nullptr);
    give_loose_part_shape(*joined);
  }
  if (engine::RigidBody* body = rb.get()) body->set_constraints(engine::kFreezeNone);
  object().set_parent(nullptr);
}

void DoorGetHit::list_fields(engine::FieldList& f) {
  f.add("JoinedObj", JoinedObj);
  f.add("rb", rb);
  f.add("CarControllerObj", CarControllerObj);
  f.add("HitPower", HitPower);
  f.add("NeedHitPower", NeedHitPower);
  f.add("ResistanceBody", ResistanceBody);
  f.add("getSpeed", getSpeed);
}

}  // namespace game
