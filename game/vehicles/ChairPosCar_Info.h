#pragma once
// A passenger seat of a car: where a character sits, the door it gets in by,
// and who holds it. Seats are free, reserved by a character on its way
// (Select) or occupied (Sarneshin).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class ChairPosCar_Info : public engine::Behaviour {
  ENGINE_COMPONENT(ChairPosCar_Info)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  bool Select = false;  // reserved by a character on its way to the seat
  ObjRef Sarneshin;     // the occupant ("passenger"); empty when free
  ObjRef DoorPos;      // where to stand to get in, named after its door ("Door_FR", "Door_BL", ...)
  ObjRef DoorBone;     // that door's hinge
  bool Left = false;   // the seat is on the car's left side
  bool Right = false;  // the seat is on the car's right side

  // Neither reserved nor occupied.
  bool free() const { return !Select && !Sarneshin; }

  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
