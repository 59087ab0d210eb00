#pragma once
// A vehicle's own parts, found once when the template is built: the car
// record, driving model and damage behaviours read their references from here.
// References point inside the vehicle, so every copy points to its own parts.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace content {

class CarRigData : public engine::Component {
  ENGINE_COMPONENT(CarRigData)
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  std::string Template;     // the template the vehicle was built as ("Car_Sedan_Parked")
  std::string Role;         // "Traffic", "Big", "Police", "Ambulance", "Parked", "Motorbike"
  float Mass = 1200;        // kg
  float MaxTorque = 2000;   // newton-metres per driven wheel
  int SetDifferential = 0;  // 0 rear, 1 front, 2 all-wheel drive
  bool Taxi = false;
  bool BigCar = false;            // bus or truck
  bool NoEnterDrivering = false;  // no doors: the driver is seated at once
  ObjList Wheels;                 // wheel colliders: 0 FL, 1 FR (steered), 2 RL, 3 RR
  ObjList WheelTransform;         // driven-mode wheel meshes in the same order; first child = tyre
  ObjList AIWheels;               // AI-mode wheel meshes
  ObjList Doors;             // markers where a character stands to open: "Door_FL", "Door_FR", ...
  ObjList DoorsMainBones;    // hinge pivots, same order as Doors
  ObjRef ChairPos;           // the driver's seat
  ObjList OtherChairPos;     // passenger seats
  ObjList DriverPathsEnter;  // entry waypoints at the four corners
  ObjRef ColliderAI;         // simple box while AI-driven
  ObjList ColliderPro;       // detailed colliders while driven by the player
  ObjList BackLights;        // rear lamps
  ObjRef BrakeLight;
  ObjRef ReverseLight;
  ObjList FrontLights;
  ObjRef SensorColl;  // the volume ahead of the bumper that frightens pedestrians
  ObjRef HornObj;
  ObjRef AlarmLight;       // beacon of police cars and the ambulance
  ObjRef DriverSeatPoint;  // traffic and emergency vehicles: where pooled drivers sit
  ObjRef SetcenterOfMassTrans;
  // Deformation bones round the body ("DmgBone.0" ...), each alone in a socket
  // under "DamageBones" (socket +z into the body, scale 0.01: bones move in centimetres).
  ObjList Bones;
  ObjRef Body;  // the body mesh holder: the skinned body follows Bones

  void list_fields(engine::FieldList& f) override {
    f.add("Template", Template);
    f.add("Role", Role);
    f.add("Mass", Mass);
    f.add("MaxTorque", MaxTorque);
    f.add("SetDifferential", SetDifferential);
    f.add("Taxi", Taxi);
    f.add("BigCar", BigCar);
    f.add("NoEnterDrivering", NoEnterDrivering);
    f.add("Wheels", Wheels);
    f.add("WheelTransform", WheelTransform);
    f.add("AIWheels", AIWheels);
    f.add("Doors", Doors);
    f.add("DoorsMainBones", DoorsMainBones);
    f.add("ChairPos", ChairPos);
    f.add("OtherChairPos", OtherChairPos);
    f.add("DriverPathsEnter", DriverPathsEnter);
    f.add("ColliderAI", ColliderAI);
    f.add("ColliderPro", ColliderPro);
    f.add("BackLights", BackLights);
    f.add("BrakeLight", BrakeLight);
    f.add("ReverseLight", ReverseLight);
    f.add("FrontLights", FrontLights);
    f.add("SensorColl", SensorColl);
    f.add("HornObj", HornObj);
    f.add("AlarmLight", AlarmLight);
    f.add("DriverSeatPoint", DriverSeatPoint);
    f.add("SetcenterOfMassTrans", SetcenterOfMassTrans);
    f.add("Bones", Bones);
    f.add("Body", Body);
  }
};

// What a deformation bone takes with it when it is hit: the glass and lamps
// near it, the panels that can fall off, the doors that can swing loose.
class CarBoneData : public engine::Component {
  ENGINE_COMPONENT(CarBoneData)
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  ObjList Removes;           // hidden when the bone is hit
  ObjList Parts;             // fall off a hard enough hit
  std::vector<float> Needs;  // hit power each part needs
  ObjList Doors;             // hinges of the doors that can swing loose
  ObjList Joined;            // the body part each door hangs on

  void list_fields(engine::FieldList& f) override {
    f.add("Removes", Removes);
    f.add("Parts", Parts);
    f.add("Needs", Needs);
    f.add("Doors", Doors);
    f.add("Joined", Joined);
  }
};

}  // namespace content
