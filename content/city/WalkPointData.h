#pragma once
// One walk point's place in the walk graph, as the pedestrians read it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace content {

class WalkPointData : public engine::Component {
  ENGINE_COMPONENT(WalkPointData)
  int myEnum2 = 0;  // kind: 0 walking, 1 idle, 2 taxi stop, 3 road works, 4 sweeping
  std::vector<engine::Ref<engine::SceneObject>> NextPaths;  // neighbours; empty = a dead end
  bool MiniPath = false;                                    // never a spawn point
  bool InstAlon = false;    // only marks occupancy, gives no directions
  bool PathActors = false;  // a mission actor's route: no occupancy, no spawning
  std::string jobsName;     // "Laboi" or "Jaro" at work places

  void list_fields(engine::FieldList& f) override {
    f.add("myEnum2", myEnum2);
    f.add("NextPaths", NextPaths);
    f.add("MiniPath", MiniPath);
    f.add("InstAlon", InstAlon);
    f.add("PathActors", PathActors);
    f.add("jobsName", jobsName);
  }
};

}  // namespace content
