/*
 * Runs the city's clock and makes the sun, fog, ambient light, sky, reflection probes and lamps
 * follow it. Each frame clock_step turns the sun, advances the time, sorts the hour into day,
 * afternoon or night, and calls that phase's transition until its EndFunc flag is set. A
 * transition clears the flags of other phases, so they can run again when their turn comes.
 * StartSetartAtomosfer is the other path: it sets a phase's whole look at once, for the start and
 * for SetClock. LightMapChangeDayNight_Cs reads Day and SumTimes from here and answers through the
 * EndChangeMtl flags.
 */
#include "game/environment/SunRotate_Cs.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiText.h"
#include "game/environment/ColorBlend.h"
#include "game/environment/CubeSkyControl_Cs.h"
#include "game/environment/DayNightLights_Cs.h"
#include "game/environment/LighingPoolingObj.h"

namespace game {

SunRotate_Cs* SunRotate_Cs::Instance = nullptr;

namespace {
constexpr float kBlendGrowth = 0.0001f;  // SpeedCount gained per second of a running blend
constexpr float kDimProbes = 0.2f;       // sun strength below which the night probe takes over
}  // namespace

void SunRotate_Cs::on_create() {
  Instance = this;
}

void SunRotate_Cs::on_destroy() {
  // A newer sun may have taken over Instance already; its entry must survive the old one's end.
  if (Instance == this) Instance = nullptr;
}

engine::Light* SunRotate_Cs::sun_light() {
  if (!DirLight) DirLight = object().get_component<engine::Light>();
  return DirLight.get();
}

engine::RenderSettings* SunRotate_Cs::render_settings() const {
  auto* render = world().system<engine::RenderSystem>();
  // Null without a render system, so the callers test it before each use.
  return render ? &render->settings() : nullptr;
}

CubeSkyControl_Cs* SunRotate_Cs::sky_control() const {
  return ControlSky ? ControlSky->get_component<CubeSkyControl_Cs>() : nullptr;
}

DayNightLights_Cs* SunRotate_Cs::tagged_lamps() const {
  return ContolsDayNightLights ? ContolsDayNightLights->get_component<DayNightLights_Cs>()
                               : nullptr;
}

// ---- Start and the atmosphere at once -------------------------------------------------------

void SunRotate_Cs::SetStart() {
  StartTime = true;
  // Set before anything else can run, so that after_frame doesn't start the sun a second time.
  started_by_anyone_ = true;
  engine::RenderSettings* rs = render_settings();
  if (rs && CubeSky) rs->sky_material = CubeSky;
  if (CubeSkyControl_Cs* sky = sky_control(); sky && CubeSky) sky->Sky = CubeSky;
  TimerDay = static_cast<int>(std::floor(Speed + static_cast<float>(TimerDay)));
  sun_light();
  if (rs) rs->fog_density = FogValue;
  StartSetartAtomosfer();
  // after_frame never steps a frozen clock, so this single step is what turns the sun to its hour
  // and settles the phase.
  if (FreezTime) clock_step();
}

// Reads Day, and by day TimeClc, so both must be right before the call. Nothing is blended here:
// the values written are the ones the transitions would work towards.
void SunRotate_Cs::StartSetartAtomosfer() {
  engine::Light* sun = sun_light();
  engine::RenderSettings* rs = render_settings();
  // Without a sky of its own the sun tints the one already in the render settings. The tint
  // colours come from the sky control, so without that the sky is left as it is.
  engine::Material* sky = CubeSky ? CubeSky.get() : (rs ? rs->sky_material.get() : nullptr);
  CubeSkyControl_Cs* sky_ctl = sky_control();
  if (Day) {
    // A jump to day is a jump: full sun, full ambient and reflections at once,
    // in the afternoon's colours in its hours.
    const bool afternoon = TimeClc >= AfternoonAt && TimeClc < NightAt;
    if (sun) {
      sun->color = LightDayColor;
      sun->intensity = GetDirLightintensity;
    }
    if (rs) {
      rs->fog_color = afternoon ? AfternoFogColor : DayFogColor;
      rs->ambient_color = afternoon ? ambientSkyColorAmAn : ambientSkyColorDay;
      rs->ambient_intensity = DayambientIntensity;
      rs->reflection_intensity = 1;
    }
    if (sky && sky_ctl)
      sky->set_color("_Tint", afternoon ? sky_ctl->AfternonColor : sky_ctl->DayColor);
    set_probes(true);
    lamp_sets_day();
    request_tagged_lamps(false);
  } else {
    if (sun) sun->intensity = 0;
    if (rs) {
      rs->fog_color = NightFogColor;
      rs->ambient_intensity = DownambientIntensity;
      rs->ambient_color = ambientSkyColorNighte;
      rs->reflection_intensity = 0;
    }
    if (sky && sky_ctl) sky->set_color("_Tint", sky_ctl->NightColor);
    set_probes(false);
    EndOnLights = false;
    lamp_sets_night();
    request_tagged_lamps(true);
  }
  // Clears the request for a jump; otherwise clock_step would come back here on each step and
  // override the blends.
  InStartSet = false;
}

bool SunRotate_Cs::SetClock(int hour, float minute) {
  // The minute test is negated so that NaN is refused too. A refused clock changes nothing, and
  // the caller gets false.
  if (hour < 0 || hour > 23 || !(minute >= 0 && minute <= 59)) {
    engine::log::warn("sun: refused the clock " + std::to_string(hour) + ":" +
                      std::to_string(minute) + " (hours 0-23, minutes 0-59); kept " + clock_text());
    return false;
  }
  TimeClc = hour;
  TimeMin = minute;
  // The same bounds as in clock_step, or the next step would undo the phase chosen here. It must
  // come before StartSetartAtomosfer, which picks the look from it.
  Day = hour >= 6 && hour < NightAt;
  InStartSet = true;
  StartSetartAtomosfer();
  // The sun stands where the clock says from this frame on.
  hourAndMinute = static_cast<float>(TimeClc) + 1 + TimeMin / 60;
  // The sun turns 15 degrees an hour: 5:00 gives 6 * 15 - 90 = 0 degrees, 11:00 gives 90 and 6:30
  // gives 22.5.
  object().set_euler({hourAndMinute * 15 - 90, 70, 6.399f});
  Showtime = std::nearbyint(TimeMin);
  // Hour and minute simply added, 6:30 giving 36. LightMapChangeDayNight_Cs only compares it with
  // the last value it saw, to notice that the clock moved.
  SumTimes = TimeMin + static_cast<float>(TimeClc);
  if (Txt) Txt->text = clock_text();
  return true;
}

std::string SunRotate_Cs::clock_text() const {
  // The minute is not padded: five past seven reads 7:5.
  return std::to_string(TimeClc) + ":" + std::to_string(static_cast<int>(Showtime));
}

void SunRotate_Cs::set_probes(bool day) {
  // Entry 0 is the day's probe and entry 1 the night's; a missing one is passed over.
  engine::SceneObject* day_probe = !ReflactProbs.empty() ? ReflactProbs[0].get() : nullptr;
  engine::SceneObject* night_probe = ReflactProbs.size() > 1 ? ReflactProbs[1].get() : nullptr;
  if (night_probe) night_probe->set_active(!day);
  if (day_probe) day_probe->set_active(day);
}

void SunRotate_Cs::lamp_sets_night() {
  // Called on each night step until the night transition ends, which does no harm: the pool fills
  // its free list only once.
  if (LighingPoolingObj_Beton) LighingPoolingObj_Beton->SetNights();
  if (LighingPoolingObj_Metal) LighingPoolingObj_Metal->SetNights();
  EndOffLights = false;
}

void SunRotate_Cs::lamp_sets_day() {
  // Only the flag is dropped here. The pool puts out its lights in its own after_frame and then
  // disables itself; SetNights enables it again.
  if (LighingPoolingObj_Beton) LighingPoolingObj_Beton->Night = false;
  if (LighingPoolingObj_Metal) LighingPoolingObj_Metal->Night = false;
  EndOnLights = false;
}

// The tagged lamps (shop windows, lamp pools) hear once per change of phase.
void SunRotate_Cs::request_tagged_lamps(bool on) {
  const int phase = on ? 1 : 0;
  if (tagged_lamps_phase_ == phase) return;
  DayNightLights_Cs* lamps = tagged_lamps();
  // The phase is noted only once there are lamps to hear it, so a request made without them is
  // repeated on the next step.
  if (!lamps) return;
  tagged_lamps_phase_ = phase;
  lamps->SetNewOnLights = on;
  lamps->SetNewOFFLights = !on;
  lamps->set_enabled(true);
}

// ---- The clock ---------------------------------------------------------------------------

void SunRotate_Cs::after_frame() {
  // Started by the weather in its first frame; a city without weather starts itself.
  if (!started_by_anyone_) SetStart();
  // A frozen clock stops the transitions too, as they are run from clock_step.
  if (FreezTime || !StartTime) return;
  clock_step();
}

void SunRotate_Cs::advance_clock() {
  // Four clock minutes a second at Speed 1, so an hour takes about 15 seconds.
  TimeMin += Speed * 4 * dt();
  if (TimeMin > 59) {
    // What runs over 59 is dropped, and one step moves the clock by one hour at most, however long
    // the frame was. As TimeMin stays within 59, the rounded minute can't show 60.
    TimeMin = 0;
    TimeClc = TimeClc >= 23 ? 0 : TimeClc + 1;
  }
  Showtime = std::nearbyint(TimeMin);  // halves to the even minute
  if (Txt) Txt->text = clock_text();
  SumTimes = TimeMin + static_cast<float>(TimeClc);
}

void SunRotate_Cs::clock_step() {
  // The angle is taken before the clock moves on, so the sun stands where the previous step left
  // the time.
  hourAndMinute = static_cast<float>(TimeClc) + 1 + TimeMin / 60;
  object().set_euler({hourAndMinute * 15 - 90, 70, 6.399f});
  advance_clock();
  const int hour = TimeClc;
  // The hour `NightAt` itself is night: day runs up to the hour before it.
  if (hour >= 6 && hour < NightAt) {
    Day = true;
    AM_AN = false;
    DaySets = true;
    // Day is set above because StartSetartAtomosfer chooses its branch by it.
    if (InStartSet) StartSetartAtomosfer();
  }
  // The last hours of the day take on the afternoon's warmer fog and sky.
  if (hour >= AfternoonAt && hour < NightAt) {
    // Comes after the day block and overrides its AM_AN and DaySets; in the other order the
    // afternoon would be lost. With AfternoonAt 16 and NightAt 19, hours 16 to 18 are afternoon.
    AM_AN = true;
    DaySets = false;
  }
  // True only on the way into night: Day still holds the last step's value until the block below
  // clears it.
  if (Day && hour >= NightAt && !EndFuncAmAn) {
    AM_AN = true;
    DaySets = false;
    lamp_sets_night();
  }
  if ((hour >= NightAt && hour < 24) || hour <= 5) {
    Day = false;
    AM_AN = false;
    DaySets = false;
    if (InStartSet) StartSetartAtomosfer();
  }
  CubeSkyControl_Cs* sky = sky_control();
  if (!Day) {
    if (sky) sky->Night();
    // Asked on each night step, but passed on only when the phase changes.
    request_tagged_lamps(true);
    if (!EndFuncNight) {
      night_transition();
      lamp_sets_night();
    }
  }
  if (DaySets) {
    lamp_sets_day();
    request_tagged_lamps(false);
    if (sky) sky->Day();
    if (!EndFuncDay) day_transition();
  }
  if (Day && AM_AN) {
    lamp_sets_day();
    request_tagged_lamps(false);
    if (sky) sky->afternon();
    if (!EndFuncAmAn) afternoon_transition();
  }
}

void SunRotate_Cs::afternoon_transition() {
  // Lets the coming night run its transition again.
  EndFuncNight = false;
  engine::Light* sun = sun_light();
  engine::RenderSettings* rs = render_settings();
  if (sun && sun->intensity < GetDirLightintensity)
    sun->intensity = std::min(GetDirLightintensity, sun->intensity + SpeedChangeIntensity * dt());
  bool fog_there = true, sun_there = true, ambient_there = true;
  if (rs && !same_color(rs->fog_color, AfternoFogColor)) {
    fog_there = false;
    // The fraction starts tiny and grows as long as a blend runs: 60 seconds add 0.006 to
    // SpeedCount, which FogChangeColorSpeed then scales. The fog's blend alone moves it here; sun
    // and ambient use the value it has reached.
    SpeedCount += dt() * kBlendGrowth;
    rs->fog_color = blend_color(rs->fog_color, AfternoFogColor, FogChangeColorSpeed * SpeedCount);
  }
  if (sun && !same_color(sun->color, LightDayColor)) {
    sun_there = false;
    sun->color = blend_color(sun->color, LightDayColor, FogChangeColorSpeed * SpeedCount);
  }
  if (rs && !same_color(rs->ambient_color, ambientSkyColorAmAn)) {
    ambient_there = false;
    rs->ambient_color =
        blend_color(rs->ambient_color, ambientSkyColorAmAn, FogChangeColorSpeed * SpeedCount);
  }
  // The three flags were taken before this frame's blends, so the phase ends on the frame after
  // the last colour arrives.
  if (fog_there && sun_there && ambient_there) EndFuncAmAn = true;
}

void SunRotate_Cs::night_transition() {
  // Clears the day's material flag as well: the next day_transition has to wait until the day's
  // materials are really on again.
  EndFuncDay = EndFuncAmAn = EndChangeMtlDay = false;
  engine::Light* sun = sun_light();
  engine::RenderSettings* rs = render_settings();
  const float step = SpeedChangeIntensity * dt();
  if (sun && sun->intensity >= 0) sun->intensity = std::max(0.0f, sun->intensity - step);
  if (rs) rs->ambient_intensity = std::max(DownambientIntensity, rs->ambient_intensity - step);
  // The day probe stays through most of the dusk and gives way only in the last of the sunlight;
  // at dawn it waits for full sun.
  if (sun && sun->intensity < kDimProbes) {
    set_probes(false);
    if (rs) rs->reflection_intensity = 0;
  }
  bool fog_there = true, ambient_there = true;
  if (rs && !same_color(rs->fog_color, NightFogColor)) {
    fog_there = false;
    SpeedCount += dt() * kBlendGrowth;
    const float f = FogChangeColorSpeed * SpeedCount;
    rs->fog_color = blend_color(rs->fog_color, NightFogColor, f);
    // The sun's colour follows the fog's and counts for nothing in the end test, as its strength
    // falls to 0 anyway.
    if (sun) sun->color = blend_color(sun->color, NightFogColor, f);
  }
  if (rs && !same_color(rs->ambient_color, ambientSkyColorNighte)) {
    ambient_there = false;
    SpeedCount += dt() * kBlendGrowth;
    rs->ambient_color =
        blend_color(rs->ambient_color, ambientSkyColorNighte, FogChangeColorSpeed * SpeedCount);
  }
  const bool dark = !sun || sun->intensity <= 0;
  // Also waits for the night materials, set by LightMapChangeDayNight_Cs after it has seen Day
  // false. Until then the transition and the lamp call keep repeating.
  if (dark && fog_there && ambient_there && EndChangeMtlNight) EndFuncNight = true;
}

void SunRotate_Cs::day_transition() {
  // Both later phases are opened again, and the night's material flag is cleared for the next
  // dusk.
  EndFuncAmAn = EndFuncNight = EndChangeMtlNight = false;
  CubeSkyControl_Cs* sky = sky_control();
  if (!EndChangeMtlDay && sky) sky->Day();
  engine::Light* sun = sun_light();
  engine::RenderSettings* rs = render_settings();
  const float step = SpeedChangeIntensity * dt();
  if (sun && sun->intensity <= GetDirLightintensity)
    sun->intensity = std::min(GetDirLightintensity, sun->intensity + step);
  if (rs) rs->ambient_intensity = std::min(DayambientIntensity, rs->ambient_intensity + step);
  // Without a sun light there is nothing to wait for, so the probes change at once and the phase
  // can still end.
  const bool full = !sun || sun->intensity >= GetDirLightintensity;
  if (full) {
    set_probes(true);
    if (rs) rs->reflection_intensity = 1;
  }
  bool fog_there = true, sun_there = true, ambient_there = true;
  if (rs && !same_color(rs->fog_color, DayFogColor)) {
    fog_there = false;
    SpeedCount += dt() * kBlendGrowth;
    rs->fog_color = blend_color(rs->fog_color, DayFogColor, FogChangeColorSpeed * SpeedCount);
  }
  if (sun && !same_color(sun->color, LightDayColor)) {
    sun_there = false;
    sun->color = blend_color(sun->color, LightDayColor, FogChangeColorSpeed * SpeedCount);
  }
  if (rs && !same_color(rs->ambient_color, ambientSkyColorDay)) {
    ambient_there = false;
    // Fog and ambient each advance the shared SpeedCount, so it grows twice as fast while both are
    // blending.
    SpeedCount += dt() * kBlendGrowth;
    rs->ambient_color =
        blend_color(rs->ambient_color, ambientSkyColorDay, FogChangeColorSpeed * SpeedCount);
  }
  // Needs full sun and the day's materials besides the colours; leaving earlier would stop the
  // sun's climb short, as nothing else raises it in the morning.
  if (fog_there && sun_there && ambient_there && full && EndChangeMtlDay) EndFuncDay = true;
}

// ---- Fields ----------------------------------------------------------------------------------

void SunRotate_Cs::list_fields(engine::FieldList& f) {
  // CubeSky, started_by_anyone_ and tagged_lamps_phase_ are not in this list.
  f.add("FreezTime", FreezTime);
  f.add("NightAt", NightAt);
  f.add("AfternoonAt", AfternoonAt);
  f.add("Txt", Txt);
  f.add("Speed", Speed);
  f.add("TimeMin", TimeMin);
  f.add("TimeClc", TimeClc);
  f.add("DirLight", DirLight);
  f.add("GetDirLightintensity", GetDirLightintensity);
  f.add("SpeedChangeIntensity", SpeedChangeIntensity);
  f.add("SpeedCount", SpeedCount);
  f.add("FogValue", FogValue);
  f.add("AfternoFogColor", AfternoFogColor);
  f.add("LightDayColor", LightDayColor);
  f.add("NightFogColor", NightFogColor);
  f.add("DayFogColor", DayFogColor);
  f.add("ambientSkyColorAmAn", ambientSkyColorAmAn);
  f.add("ambientSkyColorNighte", ambientSkyColorNighte);
  f.add("ambientSkyColorDay", ambientSkyColorDay);
  f.add("FogChangeColorSpeed", FogChangeColorSpeed);
  f.add("Day", Day);
  f.add("AM_AN", AM_AN);
  f.add("hourAndMinute", hourAndMinute);
  f.add("DownambientIntensity", DownambientIntensity);
  f.add("DayambientIntensity", DayambientIntensity);
  f.add("Showtime", Showtime);
  f.add("TimerDay", TimerDay);
  f.add("ContolsDayNightLights", ContolsDayNightLights);
  f.add("ControlSky", ControlSky);
  f.add("LighingPoolingObj_Beton", LighingPoolingObj_Beton);
  f.add("LighingPoolingObj_Metal", LighingPoolingObj_Metal);
  f.add("EndFuncDay", EndFuncDay);
  f.add("EndFuncAmAn", EndFuncAmAn);
  f.add("EndFuncNight", EndFuncNight);
  f.add("EndChangeMtlDay", EndChangeMtlDay);
  f.add("EndChangeMtlNight", EndChangeMtlNight);
  f.add("EndOffLights", EndOffLights);
  f.add("EndOnLights", EndOnLights);
  f.add("ReflactProbs", ReflactProbs);
  f.add("StartTime", StartTime);
  f.add("DaySets", DaySets);
  f.add("InStartSet", InStartSet);
  f.add("SumTimes", SumTimes);
}

void SunRotate_Cs::list_methods(engine::MethodList& m) {
  m.add("SetStart", [this] { SetStart(); });
  m.add("StartSetartAtomosfer", [this] { StartSetartAtomosfer(); });
}

}  // namespace game
