/*
 * Compares the rounded minute of the shared clock with 0 and 30 each frame, and steps the
 * lightmaps of the listed objects once when either is reached. The last applied half hour, kept as
 * text, stops the frames that follow from stepping again. The R key steps at once and leaves that
 * text alone.
 */
#include "game/environment/ChangerLightMapsKey.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "game/environment/DayNighSysemMap.h"
#include "game/environment/LightMapsChanged.h"

namespace game {

void ChangerLightMapsKey::step_all() {
  for (const auto& o : objs)
    if (auto* maps = o ? o->get_component<LightMapsChanged>() : nullptr) maps->SetsMaps();
}

void ChangerLightMapsKey::on_frame() {
  auto* input = world().system<engine::InputSystem>();
  if (input && input->key_pressed(engine::Key::R)) step_all();
  if (!DayNightClock) DayNightClock = DayNighSysemMap::Instance;
  const DayNighSysemMap* clock = DayNightClock.get();
  if (!clock) return;
  const int minute = static_cast<int>(std::nearbyint(clock->TimeMin));
  if (minute != 0 && minute != 30) {
    endChangeMaps = false;
    return;
  }
  // Hour and minute are joined without padding: 7:30 gives "730", 10:00 gives "100". Minutes from
  // 29.5 to 30.5 round to 30, so many frames share one key.
  const std::string key = std::to_string(static_cast<int>(clock->TimeClc)) + std::to_string(minute);
  if (key == getDataTime) return;  // this half hour is applied
  step_all();
  getDataTime = key;
  endChangeMaps = true;
}

void ChangerLightMapsKey::list_fields(engine::FieldList& f) {
  f.add("objs", objs);
  f.add("DayNightClock", DayNightClock);
  f.add("rndMinTime", rndMinTime);
  f.add("getDataTime", getDataTime);
  f.add("endChangeMaps", endChangeMaps);
}

}  // namespace game
