#pragma once
// A character's own parts: its kind, its bones of interest and its hit volumes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace content {

class CharacterRigData : public engine::Component {
  ENGINE_COMPONENT(CharacterRigData)
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  std::string Kind;  // "Player", "Pedestrian", "Worker", "Officer", "Nurse", "Actor"
  std::string Jobs;  // workers: "Laboi" or "Jaro"
  bool Police = false;
  float Health = 100;
  ObjRef Head;
  ObjRef Spine;
  ObjRef BonePelvis;
  ObjRef RightHand;
  ObjRef RayPos;        // eye or chest ray origin
  ObjRef GunPos;        // right-hand weapon holder
  ObjList PounchBones;  // fist volumes
  ObjList LegsBones;    // kick volumes (the player)
  ObjList Bons;         // ragdoll bones
  ObjRef DeadObj;       // template of the body left behind, when it leaves one
  ObjRef DeadPos;       // where that body is placed
  ObjList FootSteps;    // foot objects (the player)

  void list_fields(engine::FieldList& f) override {
    f.add("Kind", Kind);
    f.add("Jobs", Jobs);
    f.add("Police", Police);
    f.add("Health", Health);
    f.add("Head", Head);
    f.add("Spine", Spine);
    f.add("BonePelvis", BonePelvis);
    f.add("RightHand", RightHand);
    f.add("RayPos", RayPos);
    f.add("GunPos", GunPos);
    f.add("PounchBones", PounchBones);
    f.add("LegsBones", LegsBones);
    f.add("Bons", Bons);
    f.add("DeadObj", DeadObj);
    f.add("DeadPos", DeadPos);
    f.add("FootSteps", FootSteps);
  }
};

}  // namespace content
