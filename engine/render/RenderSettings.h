#pragma once
// The scene-wide look: fog, ambient light, reflections and the sky.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

struct RenderSettings {
  bool fog = true;
  Color fog_color{0.62f, 0.7f, 0.78f, 1};
  float fog_density = 0.004f;                   // per metre; fog = 1 - exp(-(density * distance)^2)
  Color ambient_color{0.45f, 0.47f, 0.52f, 1};  // light from the sky on every surface
  float ambient_intensity = 1;                  // multiplier of ambient_color
  float reflection_intensity = 1;               // multiplier of what shiny surfaces reflect
  // The sky drawn behind everything by cameras that clear to the sky: its
  // main colour times "_Tint" overhead, fading to the fog colour at the horizon.
  // Null: cameras clear to the fog colour.
  std::shared_ptr<Material> sky_material;
};

}  // namespace engine
