#pragma once
// On a car door that swings loose on its hinge: a knock hard enough tears it
// off, and the body part it hangs on falls away with it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class RigidBody;
}

namespace game {

class DoorGetHit : public engine::Behaviour {
  ENGINE_COMPONENT(DoorGetHit)
 public:
  engine::Ref<engine::SceneObject> JoinedObj;         // the body part the door hangs on
  engine::Ref<engine::RigidBody> rb;                  // the door's body
  engine::Ref<engine::SceneObject> CarControllerObj;  // the cars object (tag "CarsController")
  float HitPower = 0;                                 // m/s, the last knock
  float NeedHitPower = 0.1f;                          // m/s of a knock that tears the door off
  float ResistanceBody = 30;                          // not read
  float getSpeed = 0;                                 // not read

  void on_first_frame() override;
  void on_contact_begin(const engine::Contact& c) override;
  void list_fields(engine::FieldList& f) override;

 private:
  void tear_off();
};

}  // namespace game
