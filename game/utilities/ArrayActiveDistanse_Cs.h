#pragma once
// The restore list, on the main camera: street props knocked loose or broken
// are put back whole at their places once the camera is far enough from them.
// Ten slots; a prop hit while all ten are taken waits in `ArrayObj` for one.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class ArrayActiveDistanse_Cs : public engine::Behaviour {
  ENGINE_COMPONENT(ArrayActiveDistanse_Cs)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  static constexpr size_t kSlots = 10;

  std::vector<ObjRef> Objs;      // the slots; an empty or destroyed entry is free
  ObjRef Player_;                // the main camera object
  float Distans = 25;            // metres from the camera beyond which a prop is put back
  std::vector<ObjRef> ArrayObj;  // props waiting for a free slot, first come first
  int indexItem = 0;             // occupied slots

  // Takes the prop into the first free slot (or the waiting line); false when it
  // is already listed, so a prop hit again is not counted twice.
  bool Register(engine::SceneObject& prop);
  void ItemIndex() { ++indexItem; }

  void on_create() override;
  void on_first_frame() override;
  void after_frame() override;
  void list_fields(engine::FieldList& f) override;

  bool listed(const engine::SceneObject& prop) const;

 private:
  bool far_from_camera(engine::SceneObject& prop, engine::SceneObject& camera) const;
  void put_back(engine::SceneObject& prop);
  void free_slot(size_t i);
  void take_waiting();
  std::vector<bool> held_;  // slot i was given a prop (and may since have lost it to a destroy)
};

// The restore list on `camera`, made if the scene gave it none.
ArrayActiveDistanse_Cs* restore_list_on(engine::SceneObject& camera);

}  // namespace game
