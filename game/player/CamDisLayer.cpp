/*
 * Moves a set of per-layer distances down or up over time and copies them to the main camera.
 * Decrease and Increase only set flags; after_frame does the moving, between MinDis and the
 * distances found at the start, and apply hands the result to the camera.
 */
#include "game/player/CamDisLayer.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace game {
namespace {

constexpr float kDecreaseRate = 25;  // metres per second while shrinking
constexpr float kIncreaseRate = 40;  // metres per second while growing
constexpr float kLowLodBias = 0.6f;  // detail bias of the low-detail button

}  // namespace

void CamDisLayer::on_first_frame() {
  // after_frame indexes kLayers entries in each list, so lists of another length from the scene
  // are brought to that size first.
  Distances.resize(kLayers, 0.0f);
  MinDis.resize(kLayers, 0.0f);
  ActiveDecrease = ActiveIncrease = false;
  MaxDis = varDistances = Distances;
  if (engine::SceneObject* main = world().main_camera_object())
    camera = main->get_component<engine::Camera>();
  // When no layer has a distance above 0, the camera keeps the cull distances it already has.
  if (camera && std::any_of(Distances.begin(), Distances.end(), [](float d) { return d > 0; }))
    std::copy(Distances.begin(), Distances.end(), camera->layer_cull_distances.begin());
}

void CamDisLayer::Decrease() {
  ActiveDecrease = true;
  ActiveIncrease = false;
}

void CamDisLayer::Increase() {
  ActiveIncrease = true;
  ActiveDecrease = false;
}

void CamDisLayer::LodLose() {
  // Nothing in this class sets the bias back, Increase included.
  if (camera) camera->lod_bias = kLowLodBias;
}

void CamDisLayer::apply() {
  if (!camera) return;
  if (std::any_of(varDistances.begin(), varDistances.end(), [](float d) { return d > 0; }))
    std::copy(varDistances.begin(), varDistances.end(), camera->layer_cull_distances.begin());
}

void CamDisLayer::after_frame() {
  const float step = dt();
  if (ActiveDecrease) {
    // At 25 metres per second a layer going from 100 to 50 takes about 2 seconds, and at 40 about
    // 1.25 seconds to return. A layer with both its start distance and MinDis at 0 does not move.
    for (int i = 0; i < kLayers; ++i)
      if (varDistances[i] > MinDis[i]) varDistances[i] -= kDecreaseRate * step;
    apply();
  }
  if (ActiveIncrease) {
    for (int i = 0; i < kLayers; ++i)
      if (varDistances[i] < MaxDis[i]) varDistances[i] += kIncreaseRate * step;
    apply();
  }
}

void CamDisLayer::list_fields(engine::FieldList& f) {
  f.add("Distances", Distances);
  f.add("MinDis", MinDis);
}

void CamDisLayer::list_methods(engine::MethodList& m) {
  m.add("Decrease", [this] { Decrease(); });
  m.add("Increase", [this] { Increase(); });
  m.add("LodLose", [this] { LodLose(); });
}

}  // namespace game
