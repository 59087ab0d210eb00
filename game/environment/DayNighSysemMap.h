#pragma once
// A second game clock that outlives scene loads; the half-hour lightmap steps
// follow it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class UiText;
}

namespace game {

class DayNighSysemMap : public engine::Behaviour {
  ENGINE_COMPONENT(DayNighSysemMap)
 public:
  // The one second clock; a copy made by a later scene load removes itself.
  static DayNighSysemMap* Instance;

  float Speed = 0.25f;  // minutes advance Speed x 4 per second
  float TimeMin = 0;    // minutes, 0 up to 59
  float TimeClc = 10;   // hour, 0-23
  float Showtime = 0;   // minutes rounded for display
  engine::Ref<engine::UiText> Txt;

  void on_create() override;
  void on_first_frame() override;
  void on_destroy() override;
  void after_frame() override;
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
