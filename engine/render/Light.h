#pragma once
// A dynamic light. Each drawn object takes the few nearest lights whose
// culling mask holds its layer (directional lights count as nearest).
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
  ENGINE_COMPONENT(Light)

  LightType type = LightType::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;     // multiplier of colour
  float range = 10;        // metres, point and spot lights
  float spot_angle = 30;   // degrees, full cone angle of spot lights
  LayerMask culling_mask;  // layers this light shines on

  // Directional and spot lights shine along their object's forward.
  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;
};

// Most lights one object takes.
inline constexpr int kLightsPerObject = 4;

}  // namespace engine
