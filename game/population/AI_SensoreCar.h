#pragma once
// One obstacle sensor volume of an emergency or police car. It collects the
// root objects inside it; the front-centre, left and right sensors also keep
// a "free" flag that their car steers and brakes by.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

// Where a sensor sits on its vehicle.
enum class SelectPosSen { FL = 0, FC = 1, FR = 2, L = 3, R = 4 };

class AI_SensoreCar : public engine::Behaviour {
  ENGINE_COMPONENT(AI_SensoreCar)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  SelectPosSen SetSelectPosSen = SelectPosSen::FC;  // the sensor's place
  bool FCSenFree = true;                            // the front-centre sensor is clear
  bool LSenFree = true;                             // the left sensor is clear
  bool RSenFree = true;                             // the right sensor is clear
  std::vector<ObjRef> HitCollObj;                   // root objects inside the volume

  void on_first_frame() override;
  void after_frame() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_trigger_exit(const engine::TriggerEvent& e) override;
  void list_fields(engine::FieldList& f) override;

 private:
  engine::SceneObject* counted_root(const engine::TriggerEvent& e) const;
  void set_free(bool free);
  void drop_destroyed();
};

}  // namespace game
