#pragma once
// The four quality presets of the main menu and the steps of the custom
// quality panel's sliders.
#include <array>
#include <optional>

namespace game {

struct QualityPreset {
  const char* button;  // the menu button that picks it
  int level;           // the renderer's quality level
  int max_ai;          // "MaxAI": traffic cars and pedestrians at once
  int render_dis;      // "RenderDis": view distance in metres
  int vsync;           // "SetVSyncCount"
};

inline constexpr std::array<QualityPreset, 4> kQualityPresets{{
    {"BtnSetQualityLow", 0, 4, 400, 1},
    {"BtnSetQualityMedium", 1, 5, 400, 1},
    {"BtnSetQualityGood", 2, 7, 500, 1},
    {"BtnSetQualityVeryGood", 3, 10, 1000, 1},
}};
inline constexpr int kCustomQualityLevel = 4;  // the level the custom values modify
inline constexpr int kGoodPreset = 2;          // what a first start picks

// Custom panel: slider step 0..3 -> stored value.
inline constexpr std::array<int, 4> kRenderDisSteps{350, 400, 500, 1000};  // "RenderDis", metres
inline constexpr std::array<float, 4> kLodSteps{1.2f, 1.25f, 1.3f, 1.4f};  // "MaxDisLOD"
inline constexpr std::array<int, 4> kTextureSteps{3, 2, 1, 0};             // "SetTextureQuality"

// The stored value of a slider's step; the step is rounded and kept to 0..3.
template <class T>
T step_value(const std::array<T, 4>& steps, float slider) {
  int i = static_cast<int>(slider + 0.5f);
  if (i < 0) i = 0;
  if (i > 3) i = 3;
  return steps[static_cast<size_t>(i)];
}

// The slider step that stores `value`; none when the value is not one of the steps.
template <class T>
std::optional<int> step_of(const std::array<T, 4>& steps, T value) {
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i] == value) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace game
