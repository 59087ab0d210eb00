// The clock run fast through an evening in the real city: at the night hour
// the street lamps come on and the pooled lights stand on the lamps in view,
// while the fog, the sun, the ambient light and the sky blend frame by frame
// toward the night; at six the day comes back and the lamps go out.
#include <vector>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiText.h"
#include "game/environment/DayNighSysemMap.h"
#include "game/environment/LighingPoolingObj.h"
#include "game/environment/LightPosInfos.h"
#include "game/environment/SunRotate_Cs.h"
#include "tests/scenarios/PlayRun.h"

namespace scenario {
namespace {

class DayNightScenario : public PlayRun {
 protected:
  void SetUp() override {
    start_in_city();
    engine::SceneObject* sun_obj = world.find_with_tag("Sun");
    ASSERT_NE(sun_obj, nullptr);
    sun = sun_obj->get_component<game::SunRotate_Cs>();
    ASSERT_NE(sun, nullptr);
    sun_light = sun_obj->get_component<engine::Light>();
    rs = &world.system<engine::RenderSystem>()->settings();
    for (const char* tag : {"LightPooling", "LightPooling_Metal"})
      pools.push_back(world.find_with_tag(tag)->get_component<game::LighingPoolingObj>());
    engine::SceneObject* clock = world.find_by_name("TxtClock");
    ASSERT_NE(clock, nullptr);
    clock_text = clock->get_component<engine::UiText>();
  }

  // The city's tagged night lamps (shop windows, lamp pools): how many are on.
  int tagged_lamps_on() const {
    int n = 0;
    for (engine::SceneObject* o : world.objects())
      if (o->tag() == "DayNightLamp" && o->active_self()) ++n;
    return n;
  }
  int tagged_lamps() const {
    int n = 0;
    for (engine::SceneObject* o : world.objects()) n += o->tag() == "DayNightLamp" ? 1 : 0;
    return n;
  }
  // Every pooled light that stands on a lamp stands on one the camera sees; returns how many.
  int lights_on_lamps_in_view() {
    int n = 0;
    for (game::LighingPoolingObj* pool : pools)
      for (const auto& head : pool->ListDeactivePos) {
        engine::SceneObject* light = head->GetLightThisPoint.get();
        EXPECT_NE(light, nullptr) << head->object().name();
        if (!light) continue;
        auto* seen = head->object().get_component<engine::MeshRenderer>();
        EXPECT_TRUE(seen && seen->is_visible()) << head->object().name() << " is out of view";
        EXPECT_TRUE(light->active_in_hierarchy());
        EXPECT_LT(engine::distance(light->position(), head->object().position()), 1e-3f);
        ++n;
      }
    return n;
  }

  game::SunRotate_Cs* sun = nullptr;
  engine::Light* sun_light = nullptr;
  engine::RenderSettings* rs = nullptr;
  std::vector<game::LighingPoolingObj*> pools;
  engine::UiText* clock_text = nullptr;
};

TEST_F(DayNightScenario,
       FromFiveToSevenInTheEveningTheLampsComeOnAndTheNightBlendsInThenSixBringsTheDay) {
  ASSERT_TRUE(sun->SetClock(17, 0));  // as a level sets the time
  sun->Speed = 10;                    // forty game minutes a second
  simulate(0.2f);
  ASSERT_TRUE(sun->Day);
  EXPECT_EQ(sun_light->intensity, sun->GetDirLightintensity);
  EXPECT_EQ(rs->fog_color, sun->AfternoFogColor);
  EXPECT_TRUE(sun->AM_AN) << "the afternoon look";
  EXPECT_EQ(tagged_lamps_on(), 0) << "by day the shop windows and lamp pools are out";
  ASSERT_GT(tagged_lamps(), 20);
  EXPECT_EQ(clock_text->text.rfind("17:", 0), 0u) << clock_text->text;

  ASSERT_TRUE(run_until(3, [&] { return !sun->Day; })) << "18:00 is night";
  EXPECT_EQ(sun->TimeClc, 18);
  for (auto* pool : pools) EXPECT_TRUE(pool->Night);

  // Frame by frame: the sun dims by its rate, the fog takes a growing share of the way.
  const engine::Color day_fog = rs->fog_color;
  float intensity = sun_light->intensity;
  for (int i = 0; i < 30; ++i) {
    world.tick(options.frame_seconds);
    const float expected =
        std::max(0.0f, intensity - sun->SpeedChangeIntensity * options.frame_seconds);
    EXPECT_NEAR(sun_light->intensity, expected, 1e-5f) << "frame " << i;
    intensity = sun_light->intensity;
  }
  EXPECT_NE(rs->fog_color, day_fog) << "the fog has begun to move";
  EXPECT_LT(glm::length(rs->fog_color.vec() - day_fog.vec()), 0.01f) << "and is not cut to night";
  EXPECT_EQ(tagged_lamps_on(), tagged_lamps()) << "the lamps came on at the night hour";
  EXPECT_GT(lights_on_lamps_in_view(), 0) << "the pooled lights stand on the lamps in view";

  // An hour on (to 19:00 and past), the atmosphere has gone most of the way.
  sun->Speed = 0.25f;
  simulate(60);
  EXPECT_EQ(sun_light->intensity, 0);
  const float whole = glm::length(day_fog.vec() - sun->NightFogColor.vec());
  EXPECT_LT(glm::length(rs->fog_color.vec() - sun->NightFogColor.vec()), whole * 0.4f);
  EXPECT_LT(glm::length(rs->ambient_color.vec() - sun->ambientSkyColorNighte.vec()), 0.25f);
  EXPECT_LT(rs->sky_material->get_color("_Tint").r, 0.3f) << "the night sky";

  // Walking on at night: the lights follow the lamps that come into view.
  script("+1 joystick MoveJoy 0 1\n+301 joystick MoveJoy 0 0");
  simulate(5.1f);
  EXPECT_GT(lights_on_lamps_in_view(), 0);

  // On to six in the morning: day again, every pooled light and tagged lamp out.
  sun->Speed = 10;
  ASSERT_TRUE(run_until(20, [&] { return sun->Day; })) << "6:00 is day";
  EXPECT_EQ(sun->TimeClc, 6);
  simulate(0.1f);
  for (auto* pool : pools) {
    EXPECT_FALSE(pool->Night);
    EXPECT_TRUE(pool->ListDeactivePos.empty());
    for (const auto& l : pool->LightsObjs) EXPECT_FALSE(l->active_self()) << l->name();
  }
  EXPECT_EQ(tagged_lamps_on(), 0);
  EXPECT_GT(sun_light->intensity, 0) << "the sun rises";
  EXPECT_EQ(watch->total_violations(), 0);
}

TEST_F(DayNightScenario, TheStartClockSetsTheHourTheSkyAndTheLampsAtOnce) {
  app::set_start_clock(world, 22, 30);
  EXPECT_FALSE(sun->Day);
  EXPECT_EQ(sun_light->intensity, 0);
  EXPECT_EQ(rs->fog_color, sun->NightFogColor);
  EXPECT_EQ(clock_text->text, "22:30");
  ASSERT_NE(game::DayNighSysemMap::Instance, nullptr);
  EXPECT_EQ(game::DayNighSysemMap::Instance->TimeClc, 22);
  simulate(0.5f);
  EXPECT_EQ(tagged_lamps_on(), tagged_lamps());
  EXPECT_GT(lights_on_lamps_in_view(), 0);
  EXPECT_EQ(watch->total_violations(), 0);
}

}  // namespace
}  // namespace scenario
