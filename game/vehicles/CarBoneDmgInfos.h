#pragma once
// The parts a car's deformation bone carries: glass and lamps that vanish
// when the bone is hit, panels that fall off a hard enough hit, and doors
// that swing loose on a hinge. A repair puts everything back.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class HingeJoint;
class RigidBody;
}  // namespace engine

namespace game {

class CarBoneDmgInfos : public engine::Behaviour {
  ENGINE_COMPONENT(CarBoneDmgInfos)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  ObjList ObjRemoves;                        // hidden when the bone is hit (glass, lamps)
  ObjList AddRbObjs;                         // parts that fall off
  std::vector<float> NeedPowerForAddRbObjs;  // hit power each part needs to fall off
  float GetHitPower = 0;                     // hit power of the last hit
  std::vector<engine::Vec3> fristPosRbObj;   // parts' local positions at start
  std::vector<engine::Quat> fristRotRbObj;   // parts' local rotations at start
  ObjList Fritparents;                       // parts' parents at start
  ObjList DoorsOpn;                          // doors that can swing loose
  ObjList DoorsJoined;                       // the body part each door hangs on, same order
  int rndDoor = 0;                           // the door drawn by the last OpenDoors
  engine::Ref<engine::RigidBody> rb;         // the body the last loose door got
  engine::Ref<engine::RigidBody> rbJoin;     // the body its body part got
  engine::Ref<engine::HingeJoint> hj;        // its hinge

  // Hides the glass and lamps, and drops the parts the last hit was hard enough for.
  void ObjRemover();
  // One of the doors swings loose on a hinge.
  void OpenDoors();
  // The car is repaired: everything shown, back in place and fixed again.
  void ResetBn();
  // The car explodes: every part falls off and the glass and lamps go.
  void ExploRbObjs();

  void on_first_frame() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  void record_start();
  void drop_part(engine::SceneObject& part, bool to_parts_layer);
  void fix_door(size_t i);
  bool recorded_ = false;
  // Doors' and their body parts' local poses and parents at start, for the repair.
  struct Pose {
    ObjRef parent;
    bool had_body = false;  // it had a body of its own before any hit
    engine::Vec3 position{0};
    engine::Quat rotation{1, 0, 0, 0};
  };
  std::vector<Pose> door_start_, joined_start_;
};

// A part that comes loose without a shape of its own gets a box round its mesh, so that it
// lands in the street instead of falling through it.
void give_loose_part_shape(engine::SceneObject& part);

}  // namespace game
