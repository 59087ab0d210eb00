// The weather controller on a small world: which record each requested
// weather picks, what it copies into the sun and the sky, the day probe, the
// rain and the wet streets.
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/environment/WaterInfos_Cs.h"
#include "game/environment/waterRandomSetInfos_Cs.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using engine::Color;
using engine::SceneObject;
using Controller = game::waterRandomSetInfos_Cs;
using Weather = Controller::myEnum;

TEST(WeatherRecord, EachRequestedWeatherPicksItsRecord) {
  struct Case {
    Weather weather;
    int record;
  };
  // Records are numbered in the order the fixture adds them, which isn't the order of this table,
  // so a weather's number must never be used directly as a record index. A random weather has no
  // record and gives -1.
  const Case cases[] = {{Weather::RandomItem, -1}, {Weather::SuniItem, 2}, {Weather::CuldItem, 1},
                        {Weather::RainItem, 4},    {Weather::NimAbr, 0},   {Weather::NimAbr1, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(Controller::weather_record_index(c.weather), c.record);
    if (c.record >= 0) {
      EXPECT_EQ(Controller::weather_of_record(c.record), c.weather);
    }
  }
  // 5 is one past the last record and -1 lies before the first; both fall back to the random
  // weather.
  EXPECT_EQ(Controller::weather_of_record(5), Weather::RandomItem);
  EXPECT_EQ(Controller::weather_of_record(-1), Weather::RandomItem);
}

class WeatherTest : public GameFixture {
 protected:
  WeatherTest() {
    render = engine::install_render(world);
    sun = world.create_object("DirectionalLight");
    light = sun->add_component<engine::Light>();
    light->type = engine::LightType::Directional;
    rain_template = world.create_template("Fx_Rain");
    rain_template->add_component<engine::ParticleSystem>();
    street = engine::Material::create("Asphalt");
    // The controller is made inactive, filled in, then woken: its set-up runs then.
    control = world.create_object("WaterControl");
    control->set_active(false);
    weather = control->add_component<Controller>();
    const char* names[5] = {"NimAbr", "Culd", "Suni", "NimAbr1", "CuldRain"};
    // The values grow with the index, so a check can tell which record was copied. Record 2, for
    // example, has a light intensity of 0.7 and a fog density from 0.003 to 0.0035, and record 3
    // starts at 0.004, so the fog ranges don't overlap.
    for (int i = 0; i < 5; ++i) {
      SceneObject* o = control->add_child(names[i]);
      auto* r = o->add_component<game::WaterInfos_Cs>();
      r->NameWater = names[i];
      r->CubeSky = engine::Material::create(std::string("Sky_") + names[i], "sky");
      r->DayFogColor = Color(0.1f * i, 0.5f, 0.6f, 1);
      r->ambientSkyColorDay = Color(0.2f, 0.1f * i, 0.3f, 1);
      r->LightDayColor = Color(1, 0.9f, 0.1f * i, 1);
      r->skyDayColor = Color(0.9f, 0.9f, 0.1f * i, 1);
      r->DayLightIntemsity = 0.3f + 0.2f * i;
      r->MinFogDistance = 0.001f * (i + 1);
      r->MaxFogDistance = 0.001f * (i + 1) + 0.0005f;
      // Only the last record carries rain particles, and the tests expect Raining for that record
      // alone.
      if (i == 4) r->RainPartical = rain_template;
      weather->WaterInfos.push_back(o);
    }
    // Five records share three probes: the tests expect record 0 to show probe 0, records 1 and 4
    // to show probe 1, and record 2 to show probe 2, while record 3 keeps the one already shown.
    for (int i = 0; i < 3; ++i) {
      SceneObject* probe = control->add_child("Probe_" + std::to_string(i));
      probe->set_active(false);
      weather->ReflactProbObj.push_back(probe);
    }
    rain_at = world.create_object("RainPosInst");
    rain_at->set_position({5, 15, 5});
    weather->SunRotateGameObj = sun;
    weather->RainPosInst = rain_at;
    // The three lists go together by index: the first street material takes the first gloss value
    // and the first wet texture.
    weather->matrialsRaining = {street};
    weather->SetGlossMapScale = {0.8f};
    weather->TxtSpecularRainStr = {engine::Texture::solid({0.8f, 0.8f, 0.8f, 1})};
    weather->ResetTxtSpecularRainStr = engine::Texture::solid({0, 0, 0, 1});
  }
  // A test sets myEnum2 or UseStoryMod before this call, since set-up picks the first weather from
  // them.
  void wake() {
    control->set_active(true);
    frame();
  }
  // Gives -1 when no probe is active, which is the state before the first weather is applied.
  int probe_shown() const {
    int shown = -1;
    for (size_t i = 0; i < weather->ReflactProbObj.size(); ++i)
      if (weather->ReflactProbObj[i]->active_self()) shown = static_cast<int>(i);
    return shown;
  }
  int rains() const {
    int n = 0;
    // The rain template has the same name as the rain made from it, so templates aren't counted.
    for (SceneObject* o : world.objects()) n += o->name() == "Fx_Rain" && !o->is_template() ? 1 : 0;
    return n;
  }

  engine::RenderSystem* render = nullptr;
  SceneObject* sun = nullptr;
  engine::Light* light = nullptr;
  SceneObject* rain_template = nullptr;
  SceneObject* control = nullptr;
  SceneObject* rain_at = nullptr;
  std::shared_ptr<engine::Material> street;
  Controller* weather = nullptr;
};

TEST_F(WeatherTest, SunnyCopiesItsRecordIntoTheSunAndTheSkyAndLeavesTheStreetsDry) {
  weather->myEnum2 = Weather::SuniItem;
  wake();
  EXPECT_EQ(weather->RndWater, 2);
  EXPECT_EQ(weather->WaterName, "Suni");
  const game::WaterInfos_Cs& r = *weather->record();
  const engine::RenderSettings& look = render->settings();
  EXPECT_EQ(look.sky_material, r.CubeSky);
  EXPECT_EQ(look.sky_material->get_color("_Tint").b, r.skyDayColor.b);
  EXPECT_EQ(look.fog_color.r, r.DayFogColor.r);
  EXPECT_EQ(look.ambient_color.g, r.ambientSkyColorDay.g);
  // The density may lie anywhere between the record's two limits, so only the range is checked,
  // here 0.003 to 0.0035.
  EXPECT_GE(look.fog_density, r.MinFogDistance);
  EXPECT_LE(look.fog_density, r.MaxFogDistance);
  EXPECT_FLOAT_EQ(light->intensity, r.DayLightIntemsity);
  EXPECT_EQ(light->color.b, r.LightDayColor.b);
  EXPECT_EQ(probe_shown(), 2);
  EXPECT_FALSE(weather->Raining);
  EXPECT_EQ(rains(), 0);
  // The default of -1 tells a gloss scale that was set to 0 from one that was never set.
  EXPECT_EQ(street->get_float("_GlossMapScale", -1), 0) << "dry";
  EXPECT_EQ(street->texture("_SpecGlossMap"), weather->ResetTxtSpecularRainStr);
}

TEST_F(WeatherTest, RainFallsFromAboveThePlayerOnWetStreetsAndEndsWithTheNextDryWeather) {
  weather->myEnum2 = Weather::RainItem;
  wake();
  EXPECT_EQ(weather->RndWater, 4);
  EXPECT_TRUE(weather->Raining);
  EXPECT_EQ(probe_shown(), 1);
  ASSERT_TRUE(weather->RainObj);
  // As a child of this object, the rain moves along with it without any code of its own.
  EXPECT_EQ(weather->RainObj->parent(), rain_at) << "it goes where he goes";
  EXPECT_EQ(weather->RainObj->position(), rain_at->position());
  EXPECT_FLOAT_EQ(street->get_float("_GlossMapScale"), 0.8f);
  EXPECT_TRUE(street->is_keyword_enabled("_GLOSSMAPSCALE"));
  EXPECT_EQ(street->texture("_SpecGlossMap"), weather->TxtSpecularRainStr[0]);
  // A level asks for rain again: still one rain.
  weather->SetLevelWeather(Weather::RainItem);
  frame();
  EXPECT_EQ(rains(), 1);
  // Then for a cloudy day: the rain stops and the streets dry.
  weather->SetLevelWeather(Weather::CuldItem);
  frame();
  EXPECT_FALSE(weather->Raining);
  EXPECT_EQ(rains(), 0);
  // Cloudy and rainy weather use the same probe, so the index stays 1 through this change.
  EXPECT_EQ(probe_shown(), 1);
  EXPECT_EQ(street->get_float("_GlossMapScale", -1), 0);
}

TEST_F(WeatherTest, TheStoryModeWaitsForTheLevelAndASecondLookKeepsTheProbe) {
  weather->UseStoryMod = true;
  // 0 is a valid record, so an empty WaterName after waking shows that the story mode holds back
  // even a usable choice.
  weather->RndWater = 0;
  wake();
  EXPECT_EQ(weather->WaterName, "") << "nothing until a level sets the weather";
  EXPECT_EQ(probe_shown(), -1);
  weather->SetLevelWeather(Weather::NimAbr);
  // The level's first request ends the waiting, so later requests apply directly.
  EXPECT_FALSE(weather->UseStoryMod);
  EXPECT_EQ(probe_shown(), 0);
  weather->SetLevelWeather(Weather::NimAbr1);
  EXPECT_EQ(weather->WaterName, "NimAbr1");
  EXPECT_EQ(probe_shown(), 0) << "the second look keeps the probe";
  // A level passing a number that is no weather changes nothing, and says so.
  engine::LogCapture log;
  // The call goes by method name with a plain number, so a value outside the enum can arrive. True
  // here doesn't mean that the weather was accepted: 9 is refused and only logged.
  EXPECT_TRUE(weather->invoke("SetLevelWeather", 9));
  EXPECT_EQ(weather->WaterName, "NimAbr1");
  EXPECT_TRUE(log.contains("SetLevelWeather 9 is no weather"));
}

TEST_F(WeatherTest, ARandomWeatherComesFromEveryRecordInTime) {
  wake();
  std::set<int> seen;
  // If the five records are equally likely, a given one is missed in 100 draws with a chance of
  // 0.8^100, about 2 in ten billion, so the count of five below is dependable.
  for (int i = 0; i < 100; ++i) {
    weather->SetLevelWeather(Weather::RandomItem);
    ASSERT_GE(weather->RndWater, 0);
    ASSERT_LT(weather->RndWater, 5);
    seen.insert(weather->RndWater);
    // No frame runs inside the loop, so SetLevelWeather must set Raining at once, and clear it
    // again when a dry record follows the rain.
    EXPECT_EQ(weather->Raining, weather->RndWater == 4);
  }
  EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace game_test
