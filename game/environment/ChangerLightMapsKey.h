#pragma once
// Steps the half-hour lightmaps: on every half hour of the second clock, and
// on the R key for developers.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class DayNighSysemMap;
class LightMapsChanged;

class ChangerLightMapsKey : public engine::Behaviour {
  ENGINE_COMPONENT(ChangerLightMapsKey)
 public:
  std::vector<engine::Ref<engine::SceneObject>> objs;  // each carries a LightMapsChanged
  engine::Ref<DayNighSysemMap> DayNightClock;          // the second clock
  int rndMinTime = 0;
  std::string getDataTime;  // the half hour applied last ("730")
  bool endChangeMaps = false;

  void on_frame() override;
  void list_fields(engine::FieldList& f) override;

 private:
  void step_all();
};

}  // namespace game
