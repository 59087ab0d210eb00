#pragma once
// A breakable street prop (pole, bin, sign, lamp post). Struck hard enough
// while a camera sees it, it becomes a loose body of `MaxMass` or is replaced
// by its broken version, and joins the restore list on the main camera, which
// puts it back whole once the camera is far away. While it could break, its
// collider gives way to a strike above `NeedHitPower` as a free body of
// `MaxMass` would: the car that hits it loses that share of its speed and
// drives on, instead of stopping as at a wall.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class ObjectTaggedDamage : public engine::Behaviour {
  ENGINE_COMPONENT(ObjectTaggedDamage)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  ObjRef ActiveObj;                   // shown at the prop when hit, where it is not replaced
  ObjRef InstObj;                     // template of the broken prop
  bool IfInstant = false;             // the broken prop replaces this one
  ObjRef PosInstantObj;               // where the broken prop appears (the prop itself when unset)
  ObjRef ArraySaveObj;                // carries the restore list; the main camera by default
  int CountInst = 0;                  // 1 once the broken prop was made, until restored
  engine::Vec3 SaveFrisPos{0, 0, 0};  // where it stood
  engine::Quat SaveFrisRot{1, 0, 0, 0};  // how it stood
  float MaxMass = 50;                    // kg of the loose prop
  float NeedHitPower = 10;               // m/s of impact that breaks it
  bool ActiveCull = false;               // a camera sees it

  // Stands it back where and as it stood before its first knock.
  void BackFristLocation();

  void on_create() override;
  void on_first_frame() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void on_contact_begin(const engine::Contact& c) override;
  void list_fields(engine::FieldList& f) override;

  bool saved_pose() const { return saved_; }
  // The restore list put it back: the broken pieces go and it may break again.
  void whole_again();

 private:
  bool can_break() const;
  void arm();  // the colliders give way only while a strike would break it
  void loosen(const engine::Contact& c);
  engine::Vec3 throw_velocity(const engine::Contact& c);
  void replace_by_broken();
  void join_restore_list();
  bool saved_ = false;
  bool loose_ = false;  // knocked loose, until put back
  ObjRef broken_;       // the broken version made for it
};

}  // namespace game
