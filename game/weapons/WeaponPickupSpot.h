#pragma once
// A place in the street where a weapon lies to be picked up. A pickup lasts
// 40 s once it appears, so the spot lays one out only when the player comes
// near and none lies there, and again a while after the last one was taken
// or went.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class WeaponPickupSpot : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponPickupSpot)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  ObjRef PickupTemplate;     // the pickup laid out here
  float ShowDistance = 60;   // metres: the player this near finds one lying here
  float RespawnDelay = 30;   // seconds after one was taken or went before the next
  ObjRef CurrentPickup;      // the pickup lying here now, if any
  float TimerSinceGone = 0;  // seconds since the last one was taken or went
  bool HadPickup = false;    // one has lain here before

  // Frames between looks at the player's distance.
  static constexpr int kCheckEvery = 15;

  void list_fields(engine::FieldList& f) override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  void lay_out();
  ObjRef player_;
};

}  // namespace game
