#pragma once
// One light head of a signalised junction. Its lamp shows red, yellow or
// green, and its trigger volume on the stop line holds the traffic cars that
// arrive while the light forbids passage, until the light turns green, the
// car leaves the volume, or the junction releases its cars because the
// player is far away. Only traffic cars (tag "CarAI") care about the lights.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class CarAiBasic;

class TrafficLights : public engine::Behaviour {
  ENGINE_COMPONENT(TrafficLights)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // ---- Fields, in the order the game declares them ----------------------------
  std::vector<std::shared_ptr<engine::Material>>
      Mtls;                                            // lamp looks: [0] red, [1] yellow, [2] green
  engine::Ref<engine::MeshRenderer> MeshObj;           // the lamp that shows the state
  bool ConditionGreen = false;                         // cars may pass
  std::vector<ObjRef> Cars = std::vector<ObjRef>(40);  // traffic cars held here (empty: free)

  void RedLight();
  void YellowLight();
  // Green lamp, and every held car drives on.
  void GreenLight();
  void ActiveObj();
  // Lets every held car with a running traffic AI go; sleeps if it held any.
  void Reset();

  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_trigger_exit(const engine::TriggerEvent& e) override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

  // Cars held while every slot was taken: only leaving the volume or Reset frees them.
  const std::vector<ObjRef>& unrecorded() const { return overflow_; }

 private:
  void show(size_t look);
  std::vector<ObjRef> overflow_;
};

}  // namespace game
