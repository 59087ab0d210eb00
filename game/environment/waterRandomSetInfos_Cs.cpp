/*
 * Applies one weather record to the scene. SetWaterInfos is the centre: creation and
 * SetLevelWeather both lead to it, choose_record settles RndWater, and record() turns that index
 * into the component whose values are copied. Colours, fog and sky box go to the sun's clock, the
 * sky control and the render settings. The day probe and the rain then follow the record's own
 * name, not its index. The clock is started after all of this, so it begins with the new values.
 */
#include "game/environment/waterRandomSetInfos_Cs.h"

#include "game/environment/CubeSkyControl_Cs.h"
#include "game/environment/SunRotate_Cs.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "game/environment/WaterInfos_Cs.h"

namespace game {
namespace {

// How the sky box's tint property is named.
constexpr const char* kTint = "_Tint";

void set_active(engine::SceneObject* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

// Records are not in enum order, so the enum value can't serve as an index: RainItem is 3 but its
// record is 4.
int waterRandomSetInfos_Cs::weather_record_index(myEnum weather) {
  switch (weather) {
    case myEnum::RandomItem:
      return -1;
    case myEnum::SuniItem:
      return 2;
    case myEnum::CuldItem:
      return 1;
    case myEnum::RainItem:
      return 4;
    case myEnum::NimAbr:
      return 0;
    case myEnum::NimAbr1:
      return 3;
  }
  // Reached by a number cast to the enum that matches no enumerator. It differs from -1 so that
  // choose_record warns instead of drawing at random.
  return -2;
}

// Searches the five fixed weathers through weather_record_index, so the mapping is written down
// once. Index 4 gives RainItem; -1 or 7 matches none and gives RandomItem.
waterRandomSetInfos_Cs::myEnum waterRandomSetInfos_Cs::weather_of_record(int index) {
  for (myEnum w :
       {myEnum::SuniItem, myEnum::CuldItem, myEnum::RainItem, myEnum::NimAbr, myEnum::NimAbr1})
    if (weather_record_index(w) == index) return w;
  return myEnum::RandomItem;
}

void waterRandomSetInfos_Cs::on_create() {
  SetWaterInfos();
}

// Seeded on first use and then left running: reseeding at each call would repeat the same first
// draw. The XOR gives a stream apart from the run's own, yet still fixed by the run's seed.
engine::Random& waterRandomSetInfos_Cs::draws() {
  constexpr uint64_t kWeatherStream = 0x5745415448455231ull;
  if (!rng_seeded_) {
    rng_.reseed(random().seed() ^ kWeatherStream);
    rng_seeded_ = true;
  }
  return rng_;
}

void waterRandomSetInfos_Cs::SetLevelWeather(myEnum weather) {
  myEnum2 = weather;
  // Cleared before the call, because SetWaterInfos returns at once while it is set.
  UseStoryMod = false;
  SetWaterInfos();
}

WaterInfos_Cs* waterRandomSetInfos_Cs::record() const {
  // The sign is tested before the cast to size_t, which would turn a negative index into a huge
  // one.
  if (RndWater < 0 || RndWater >= static_cast<int>(WaterInfos.size())) return nullptr;
  const ObjRef& r = WaterInfos[static_cast<size_t>(RndWater)];
  return r ? r->get_component<WaterInfos_Cs>() : nullptr;
}

// Returns whether RndWater leads to a usable record, not whether the request was met. With three
// records RainItem asks for 4, so a warning is logged, RndWater stays as it was, and that record
// is applied again if it resolves.
bool waterRandomSetInfos_Cs::choose_record() {
  const int count = static_cast<int>(WaterInfos.size());
  const int index = weather_record_index(myEnum2);
  if (index == -1 && count > 0) {
    RndWater = draws().range_int(0, count);
  } else if (index >= 0 && index < count) {
    RndWater = index;
  } else {
    engine::log::warn("weather: no record for weather " +
                      std::to_string(static_cast<int>(myEnum2)) + " on \"" + object().name() +
                      "\" (" + std::to_string(count) + " records); the last one is kept");
  }
  return record() != nullptr;
}

void waterRandomSetInfos_Cs::SetWaterInfos() {
  if (UseStoryMod) return;
  // Tested before anything is changed, so a failure leaves colours, probe and rain alone, though
  // RndWater may already hold the new index.
  if (!choose_record()) {
    engine::log::warn("weather: record " + std::to_string(RndWater) + " of \"" + object().name() +
                      "\" has no WaterInfos_Cs; the weather is left as it is");
    return;
  }
  const WaterInfos_Cs& w = *record();
  copy_into_sun(w);
  copy_into_sky(w);
  // Must be set before the name is examined: start_rain instantiates whatever GetRainObj holds.
  GetRainObj = w.RainPartical;
  WaterName = w.NameWater;
  if (WaterName == "Culd") {
    show_day_probe(1);
  } else if (WaterName == "Suni") {
    show_day_probe(2);
  } else if (WaterName == "NimAbr") {
    show_day_probe(0);
  } else if (WaterName == "CuldRain") {
    show_day_probe(1);
    if (GetRainObj) start_rain();
  }
  // A dry weather after a rainy one ends the rain: the sky and the streets agree.
  if (WaterName != "CuldRain" || !GetRainObj) stop_rain();
  // Comes after the copies and after show_day_probe, which also writes into the clock.
  if (SunRotate_Cs* sun = clock()) sun->SetStart();
  // Raining is final only here, once start_rain or stop_rain has run.
  if (!Raining) dry_materials();
  engine::log::info("weather: \"" + WaterName + "\" (record " + std::to_string(RndWater) + ")");
}

// The clock on the sun's object: the weather hands it its colours and starts it.
SunRotate_Cs* waterRandomSetInfos_Cs::clock() const {
  engine::SceneObject* o = SunRotateGameObj.get();
  return o ? o->get_component<SunRotate_Cs>() : nullptr;
}

void waterRandomSetInfos_Cs::copy_into_sun(const WaterInfos_Cs& w) {
  // Drawn once, outside the clock test, so the clock and the render settings share one density and
  // the number of draws doesn't depend on a clock being present.
  const float fog = draws().range_float(w.MinFogDistance, w.MaxFogDistance);
  // The clock keeps the colours of each part of the day and blends between them.
  if (SunRotate_Cs* sun = clock()) {
    sun->ambientSkyColorAmAn = w.ambientSkyColorAmAn;
    sun->ambientSkyColorNighte = w.ambientSkyColorNighte;
    sun->ambientSkyColorDay = w.ambientSkyColorDay;
    sun->FogValue = fog;
    sun->AfternoFogColor = w.AfternoFogColor;
    sun->NightFogColor = w.NightFogColor;
    sun->DayFogColor = w.DayFogColor;
    sun->LightDayColor = w.LightDayColor;
    // The clock brightens the sun to this by day: the weather's own strength, or the
    // first dawn would undo a dull sky.
    sun->GetDirLightintensity = w.DayLightIntemsity;
    if (w.CubeSky) sun->CubeSky = w.CubeSky;  // the clock sets the sky box when it starts
  }
  apply_look(w, fog);
}

void waterRandomSetInfos_Cs::copy_into_sky(const WaterInfos_Cs& w) {
  engine::SceneObject* o = CubeSkyControlObj.get();
  auto* sky = o ? o->get_component<CubeSkyControl_Cs>() : nullptr;
  if (!sky) return;
  sky->DayColor = w.skyDayColor;
  sky->NightColor = w.skyNightColor;
  sky->AfternonColor = w.skyAfternonColor;
}

// The day's look at once: the clock, when it starts, sets the look of the hour it shows.
void waterRandomSetInfos_Cs::apply_look(const WaterInfos_Cs& w, float fog_density) {
  if (engine::SceneObject* sun = SunRotateGameObj.get())
    if (auto* light = sun->get_component<engine::Light>()) {
      light->intensity = w.DayLightIntemsity;
      light->color = w.LightDayColor;
    }
  auto* render = world().system<engine::RenderSystem>();
  // The light has been set by now; without a render system only fog, ambient and sky box are
  // skipped.
  if (!render) return;
  engine::RenderSettings& r = render->settings();
  r.fog_density = fog_density;
  r.fog_color = w.DayFogColor;
  r.ambient_color = w.ambientSkyColorDay;
  if (w.CubeSky) {
    r.sky_material = w.CubeSky;
    r.sky_material->set_color(kTint, w.skyDayColor);
  }
}

void waterRandomSetInfos_Cs::show_day_probe(int index) {
  // An index with no probe leaves the current one showing.
  if (index < 0 || index >= static_cast<int>(ReflactProbObj.size())) return;
  // Hide first, then show: when the same probe is chosen again, as from Culd to CuldRain, the
  // opposite order would end with it hidden.
  set_active(DayProbe.get(), false);
  DayProbe = ReflactProbObj[static_cast<size_t>(index)];
  set_active(DayProbe.get(), true);
  // The clock shows the day probe by day and the night one by night: this weather's by day.
  if (SunRotate_Cs* sun = clock(); sun && !sun->ReflactProbs.empty())
    sun->ReflactProbs[0] = DayProbe;
}

void waterRandomSetInfos_Cs::start_rain() {
  // Rain following rain keeps the running effect rather than adding a second. Without RainPosInst
  // the effect starts at this object's position and has no parent.
  if (!RainObj) {
    engine::SceneObject* at = RainPosInst.get();
    const engine::Vec3 p = at ? at->position() : object().position();
    RainObj = world().instantiate(*GetRainObj, p, engine::Quat(1, 0, 0, 0), at);
  }
  wet_materials();
  Raining = true;
}

// Clearing RainObj lets the next start_rain create a new effect. The materials are left to
// SetWaterInfos, which dries them afterwards.
void waterRandomSetInfos_Cs::stop_rain() {
  if (RainObj) world().destroy(RainObj.get());
  RainObj = nullptr;
  Raining = false;
}

// Lists are matched by index and may be shorter than the materials: with three materials and two
// maps, the third gets a null texture. A missing gloss value counts as 0.
void waterRandomSetInfos_Cs::wet_materials() {
  for (size_t i = 0; i < matrialsRaining.size(); ++i) {
    engine::Material* m = matrialsRaining[i].get();
    if (!m) continue;
    m->set_texture("_SpecGlossMap",
                   i < TxtSpecularRainStr.size() ? TxtSpecularRainStr[i] : nullptr);
    m->enable_keyword("_SPECGLOSSMAP");
    m->set_float("_GlossMapScale", i < SetGlossMapScale.size() ? SetGlossMapScale[i] : 0);
    m->enable_keyword("_GLOSSMAPSCALE");
  }
}

void waterRandomSetInfos_Cs::dry_materials() {
  for (const MaterialPtr& m : matrialsRaining) {
    if (!m) continue;
    m->set_texture("_SpecGlossMap", ResetTxtSpecularRainStr);
    m->set_float("_GlossMapScale", 0);
  }
}

void waterRandomSetInfos_Cs::list_fields(engine::FieldList& f) {
  f.add("UseStoryMod", UseStoryMod);
  f.add_enum("myEnum2", myEnum2,
             {{"RandomItem", myEnum::RandomItem},
              {"SuniItem", myEnum::SuniItem},
              {"CuldItem", myEnum::CuldItem},
              {"RainItem", myEnum::RainItem},
              {"NimAbr", myEnum::NimAbr},
              {"NimAbr1", myEnum::NimAbr1}});
  f.add("WaterInfos", WaterInfos);
  f.add("ReflactProbObj", ReflactProbObj);
  f.add("SunRotateGameObj", SunRotateGameObj);
  f.add("CubeSkyControlObj", CubeSkyControlObj);
  f.add("RainPosInst", RainPosInst);
  f.add("WaterName", WaterName);
  f.add("GetRainObj", GetRainObj);
  f.add("RndWater", RndWater);
  f.add("Raining", Raining);
  f.add("SetGlossMapScale", SetGlossMapScale);
  f.add("RainObj", RainObj);
  f.add("DayProbe", DayProbe);
}

void waterRandomSetInfos_Cs::list_methods(engine::MethodList& m) {
  m.add("SetWaterInfos", [this] { SetWaterInfos(); });
  // A level passes its weather as the number of its enum value.
  m.add("SetLevelWeather", [this](const engine::MethodArg& a) {
    const int v = engine::arg_int(a);
    // Checked before the cast. NimAbr1 is the upper bound because it is the last enumerator; one
    // added after it would be refused until this test is changed.
    if (v < 0 || v > static_cast<int>(myEnum::NimAbr1)) {
      engine::log::warn("weather: SetLevelWeather " + std::to_string(v) +
                        " is no weather (0 to 5); the weather is left as it is");
      return;
    }
    SetLevelWeather(static_cast<myEnum>(v));
  });
}

}  // namespace game
