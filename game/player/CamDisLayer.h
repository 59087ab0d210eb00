#pragma once
// Per-layer draw distances of the main camera, lowered or raised over time by
// the draw-distance buttons.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace game {

class CamDisLayer : public engine::Behaviour {
  ENGINE_COMPONENT(CamDisLayer)
 public:
  static constexpr int kLayers = 32;
  std::vector<float> Distances =
      std::vector<float>(kLayers, 0.0f);                          // metres per layer (0: far clip)
  std::vector<float> MinDis = std::vector<float>(kLayers, 0.0f);  // metres: lowest per layer
  std::vector<float> MaxDis;           // metres: highest per layer (the start distances)
  std::vector<float> varDistances;     // metres: the distances applied now
  engine::Ref<engine::Camera> camera;  // the main camera
  bool ActiveDecrease = false;         // distances are shrinking
  bool ActiveIncrease = false;         // distances are growing back

  void Decrease();
  void Increase();
  void LodLose();

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void after_frame() override;

 private:
  void apply();
};

}  // namespace game
