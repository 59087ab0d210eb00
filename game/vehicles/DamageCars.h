#pragma once
// A simpler car damage kept for cars built with separate damaged and intact
// parts: each call knocks 5 off its health, swaps intact parts for damaged
// ones after a fast hit, drops a part, and swings a door loose on a hinge.
// Nothing in the game calls it; a level can.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class DamageCars : public engine::Behaviour {
  ENGINE_COMPONENT(DamageCars)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  float Speed = 0;            // km/h of the hit
  ObjList DamagedActive1;     // damaged parts, shown after a fast hit
  ObjList DamagedDeactive1;   // intact parts, hidden after a fast hit
  ObjList Doors;              // doors that can swing loose
  ObjList DoorsJoind;         // the body each door hangs on, same order
  ObjList Gards;              // loose parts that can fall off
  int Ted = 0;                // parts switched so far
  int Health = 80;            // health
  int needSpeedDoorDmg = 80;  // km/h of a hit that swings a door loose; rises by 1 each time

  void Damaged();

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  void swap_parts();
  void loosen_door();
};

}  // namespace game
