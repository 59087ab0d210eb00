#pragma once
// One road point's place in the road graph, as the traffic behaviours read it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace content {

class RoadPointData : public engine::Component {
  ENGINE_COMPONENT(RoadPointData)
  std::vector<engine::Ref<engine::SceneObject>> NextPath;  // next points (directed edges)
  float Speed = 0;           // m/s cruise speed for a car passing here; 0 keeps the car's own
  bool EmrgyPoint = false;   // emergency network: never a spawn point, ignored by big vehicles
  bool MiniPath = false;     // turn or curve point: never a spawn point
  bool AllCarsUsed = false;  // big vehicles also take their next point here
  bool BigPath = false;      // big-vehicle point and big-vehicle spawn candidate

  void list_fields(engine::FieldList& f) override {
    f.add("NextPath", NextPath);
    f.add("Speed", Speed);
    f.add("EmrgyPoint", EmrgyPoint);
    f.add("MiniPath", MiniPath);
    f.add("AllCarsUsed", AllCarsUsed);
    f.add("BigPath", BigPath);
  }
};

}  // namespace content
