/*
 * Keeps one running clock across scene loads and writes its time to an optional text. The first
 * instance created claims the static pointer; later copies stay idle until their first frame, when
 * they destroy themselves.
 */
#include "game/environment/DayNighSysemMap.h"

#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/UiText.h"

namespace game {

DayNighSysemMap* DayNighSysemMap::Instance = nullptr;

void DayNighSysemMap::on_create() {
  if (Instance && Instance != this) return;  // a copy: it goes on its first frame
  Instance = this;
  world().keep_across_loads(&object());
}

void DayNighSysemMap::on_first_frame() {
  if (Instance != this) world().destroy(&object());
}

void DayNighSysemMap::on_destroy() {
  // A copy being destroyed must not clear the pointer to the surviving clock.
  if (Instance == this) Instance = nullptr;
}

void DayNighSysemMap::after_frame() {
  if (Instance != this) return;
  // At the default Speed of 0.25 this adds 0.25 * 4 = 1 minute per second.
  TimeMin += Speed * 4 * dt();
  if (TimeMin > 59) {
    TimeMin = 0;
    TimeClc = TimeClc >= 23 ? 0 : TimeClc + 1;
  }
  Showtime = std::nearbyint(TimeMin);
  if (Txt)
    Txt->text = std::to_string(static_cast<int>(TimeClc)) + ":" +
                std::to_string(static_cast<int>(Showtime));
}

void DayNighSysemMap::list_fields(engine::FieldList& f) {
  f.add("Speed", Speed);
  f.add("TimeMin", TimeMin);
  f.add("TimeClc", TimeClc);
  f.add("Showtime", Showtime);
  f.add("Txt", Txt);
}

}  // namespace game
