#pragma once
// A car's driver seat point: when a camera starts seeing it, it borrows a
// driver from the population manager's pool; when the car goes out of view
// and the driver has switched itself off, the driver goes back to the pool.
// Police and emergency seats take no pooled drivers.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class AiControl;
class CarAiBasic;

class AIDeriverPoints : public engine::Behaviour {
  ENGINE_COMPONENT(AIDeriverPoints)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  engine::Ref<CarAiBasic> CarConnection;               // the traffic car this seat belongs to
  engine::Ref<engine::Behaviour> PoliceCarConnection;  // the police or emergency car's AI
  ObjRef AIControlObj;                                 // the population object
  engine::Ref<AiControl> aiControlScript;              // its manager
  ObjRef Driver;                                       // the seated driver
  bool DriverPointPolice = false;                      // a police car's driver seat
  bool EmrgyService = false;  // an emergency or police seat: no pooled drivers
  bool Exit = false;          // the driver has got out; nobody new is seated
  bool EndShow = false;       // went out of view with a driver in it

  void on_first_frame() override;
  void after_frame() override;
  void on_became_visible() override;
  void on_became_invisible() override;
  void list_fields(engine::FieldList& f) override;

 private:
  void find_partners();
  bool found_ = false;
};

}  // namespace game
