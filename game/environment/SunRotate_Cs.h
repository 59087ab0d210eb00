#pragma once
// The sun and the game clock. The clock runs while the player plays; the sun
// turns round the sky from it; day lasts from 6 o'clock up to `NightAt`, night
// from `NightAt` to 5. At each change the fog, the sun's colour and strength,
// the ambient sky and the sky box tint blend toward the new phase over the
// following frames, and the street lamps switch. A level (or the start
// option) can set the clock and jump the atmosphere at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Light;
class Material;
class UiText;
struct RenderSettings;
}  // namespace engine

namespace game {

class CubeSkyControl_Cs;
class DayNightLights_Cs;
class LighingPoolingObj;

class SunRotate_Cs : public engine::Behaviour {
  ENGINE_COMPONENT(SunRotate_Cs)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  // The one sun, from its creation on (null when there is none).
  static SunRotate_Cs* Instance;

  bool FreezTime = false;               // the clock stands still: the sun is placed once at start
  int NightAt = 18;                     // first hour of the night
  int AfternoonAt = 16;                 // first hour of the golden afternoon before the night
  engine::Ref<engine::UiText> Txt;      // the clock display
  float Speed = 0.25f;                  // minutes advance Speed x 4 per second
  float TimeMin = 0;                    // minutes, 0 up to 59
  int TimeClc = 10;                     // hour, 0-23
  engine::Ref<engine::Light> DirLight;  // the sun's light, taken at start
  float GetDirLightintensity = 1;       // the sun's full daytime strength
  float SpeedChangeIntensity = 0.3f;    // strength change per second at dusk and dawn
  float SpeedCount = 0;                 // growing blend factor of the colour steps
  float FogValue = 0.0022f;             // fog density
  std::shared_ptr<engine::Material> CubeSky;  // the sky box
  engine::Color AfternoFogColor{0.78f, 0.66f, 0.55f, 1};
  engine::Color LightDayColor{1, 0.96f, 0.88f, 1};  // the sun's day colour
  engine::Color NightFogColor{0.05f, 0.06f, 0.1f, 1};
  engine::Color DayFogColor{0.7f, 0.76f, 0.82f, 1};
  engine::Color ambientSkyColorAmAn{0.6f, 0.52f, 0.48f, 1};
  engine::Color ambientSkyColorNighte{0.16f, 0.18f, 0.26f, 1};
  engine::Color ambientSkyColorDay{0.58f, 0.58f, 0.62f, 1};
  float FogChangeColorSpeed = 0.1f;  // multiplier of SpeedCount in the blends
  bool Day = true;
  bool AM_AN = false;                 // the afternoon look runs (from AfternoonAt up to the night)
  float hourAndMinute = 0;            // hour + 1 + minutes / 60: the sun's angle
  float DownambientIntensity = 0.6f;  // ambient strength at night
  float DayambientIntensity = 1;      // ambient strength by day
  float Showtime = 0;                 // minutes rounded for display
  int TimerDay = 10;
  ObjRef ContolsDayNightLights;  // carries the tagged lamps' switch
  ObjRef ControlSky;             // carries the sky tint control
  engine::Ref<LighingPoolingObj> LighingPoolingObj_Beton, LighingPoolingObj_Metal;
  bool EndFuncDay = false, EndFuncAmAn = false, EndFuncNight = false;
  // Set by the city's lightmap switch once the phase's materials are on.
  bool EndChangeMtlDay = false, EndChangeMtlNight = false;
  bool EndOffLights = false, EndOnLights = false;  // set by the tagged lamps' switch
  std::vector<ObjRef> ReflactProbs;  // [0] the day reflection probe, [1] the night one
  bool StartTime = false;            // the clock has been started
  bool DaySets = false;              // the day transition runs
  bool InStartSet = true;            // the next phase change sets the atmosphere at once
  float SumTimes = 0;                // minutes + hour: changes whenever the clock moves

  // Starts the clock and the atmosphere (the weather calls it once it has
  // copied its colours in; the sun calls it itself after its first frame
  // when nobody has).
  void SetStart();
  // Sets the current phase's atmosphere at once.
  void StartSetartAtomosfer();
  // A level's (or the start option's) clock: sets the time and the phase and
  // jumps the atmosphere to it. Out-of-range values are refused and logged.
  bool SetClock(int hour, float minute);
  // "7:5", "18:30": the clock as the display shows it.
  std::string clock_text() const;

  void on_create() override;
  void on_destroy() override;
  void after_frame() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  engine::Light* sun_light();
  engine::RenderSettings* render_settings() const;
  CubeSkyControl_Cs* sky_control() const;
  DayNightLights_Cs* tagged_lamps() const;
  void clock_step();
  void advance_clock();
  void night_transition();
  void day_transition();
  void afternoon_transition();
  void set_probes(bool day);
  void lamp_sets_night();
  void lamp_sets_day();
  void request_tagged_lamps(bool on);

  bool started_by_anyone_ = false;
  int tagged_lamps_phase_ = -1;  // last request to the tagged lamps: 1 on, 0 off
};

}  // namespace game
