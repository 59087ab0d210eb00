// The weather asked for at start (--weather N, as a story level sets it) is
// what the player sees: the record's sky, fog, ambient light and sun, its day
// reflection probe, and in the rainy one rain falling round the player as he
// walks, over streets that shine wet.
#include <algorithm>

#include "app/Setup.h"
#include "content/scenes/Scenes.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/environment/WaterInfos_Cs.h"
#include "game/environment/waterRandomSetInfos_Cs.h"
#include "tests/scenarios/BoardingRun.h"

namespace scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

struct Weather {
  int record;
  const char* name;  // the record's name
  int probe;         // the day probe shown, -1: the one shown before stays
  bool rain;
  float sun;  // the sun's strength by day
};

class WeatherAtStart : public PlayRun, public ::testing::WithParamInterface<Weather> {
 protected:
  void SetUp() override {
    start_in_city();
    SceneObject* control = world.find_with_tag("WaterControl");
    ASSERT_NE(control, nullptr);
    weather = control->get_component<game::waterRandomSetInfos_Cs>();
    ASSERT_NE(weather, nullptr);
  }
  SceneObject* shown_probe() const {
    SceneObject* shown = nullptr;
    for (auto& p : weather->ReflactProbObj)
      if (p && p->active_self()) shown = p.get();
    return shown;
  }
  // How many rain effects fall in the world.
  int rain_effects() const {
    int n = 0;
    for (SceneObject* o : world.objects())
      if (o->name() == "Fx_Rain") ++n;
    return n;
  }
  game::waterRandomSetInfos_Cs* weather = nullptr;
};

bool same(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

TEST_P(WeatherAtStart, TheSkyFogSunAndRainAreTheRecords) {
  const Weather& want = GetParam();
  SceneObject* probe_before = shown_probe();
  options.weather = want.record;
  app::prepare_run(world, options);
  simulate(1);
  EXPECT_EQ(weather->RndWater, want.record);
  EXPECT_EQ(weather->WaterName, want.name);
  const game::WaterInfos_Cs* r = weather->record();
  ASSERT_NE(r, nullptr);
  // The sky, the fog and the ambient light of the day.
  const engine::RenderSettings& look = world.system<engine::RenderSystem>()->settings();
  EXPECT_EQ(look.sky_material, r->CubeSky);
  ASSERT_TRUE(look.sky_material);
  EXPECT_TRUE(same(look.sky_material->get_color("_Tint"), r->skyDayColor));
  EXPECT_TRUE(same(look.fog_color, r->DayFogColor));
  EXPECT_GE(look.fog_density, r->MinFogDistance);
  EXPECT_LE(look.fog_density, r->MaxFogDistance);
  EXPECT_TRUE(same(look.ambient_color, r->ambientSkyColorDay));
  // The sun.
  const auto* sun = world.find_with_tag("Sun")->get_component<engine::Light>();
  ASSERT_NE(sun, nullptr);
  EXPECT_NEAR(sun->intensity, r->DayLightIntemsity, 0.02f);
  EXPECT_NEAR(sun->intensity, want.sun, 0.02f);
  EXPECT_TRUE(same(sun->color, r->LightDayColor));
  // One day probe, the look's own.
  SceneObject* expected_probe =
      want.probe < 0 ? probe_before
                     : weather->ReflactProbObj[static_cast<size_t>(want.probe)].get();
  EXPECT_EQ(shown_probe(), expected_probe);
  int probes_shown = 0;
  for (auto& p : weather->ReflactProbObj) probes_shown += p && p->active_self() ? 1 : 0;
  EXPECT_LE(probes_shown, 1);
  // Rain, and the streets wet under it.
  EXPECT_EQ(weather->Raining, want.rain);
  EXPECT_EQ(rain_effects(), want.rain ? 1 : 0);
  for (const auto& m : content::street_materials()) {
    const float gloss = m->get_float("_GlossMapScale");
    EXPECT_TRUE(want.rain ? gloss > 0.5f : gloss == 0) << m->name << " shines " << gloss;
  }
  if (!want.rain) return;
  // The rain falls round him wherever he walks.
  script("+1 joystick MoveJoy 0 1\n+240 joystick MoveJoy 0 0");
  simulate(4.5f);
  SceneObject* rain = weather->RainObj.get();
  ASSERT_NE(rain, nullptr);
  auto* drops = rain->get_component<engine::ParticleSystem>();
  ASSERT_NE(drops, nullptr);
  EXPECT_GT(drops->particle_count(), 200);
  const Vec3 head = player_obj->position() + Vec3(0, 2, 0);
  int near = 0, falling = 0;
  for (const engine::Particle& p : drops->particles()) {
    Vec3 off = p.position - head;
    off.y = 0;
    if (glm::length(off) < 15) ++near;
    if (p.velocity.y < -5) ++falling;
  }
  EXPECT_GT(near, drops->particle_count() * 3 / 4) << "over the player";
  EXPECT_EQ(falling, drops->particle_count()) << "every drop falls";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

INSTANTIATE_TEST_SUITE_P(Records, WeatherAtStart,
                         ::testing::Values(Weather{0, "NimAbr", 0, false, 1},
                                           Weather{1, "Culd", 1, false, 0.6f},
                                           Weather{2, "Suni", 2, false, 1.25f},
                                           Weather{3, "NimAbr1", -1, false, 0.95f},
                                           Weather{4, "CuldRain", 1, true, 0.45f}),
                         [](const auto& info) { return std::string(info.param.name); });

class RainAtTheWheel : public BoardingRun {};

TEST_F(RainAtTheWheel, ItRainsRoundThePlayerAsHeDrivesFast) {
  start_in_city();
  options.weather = 4;
  app::prepare_run(world, options);
  SceneObject* car = world.find_by_name("Parked_5");
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(board(*car));
  SceneObject* control = world.find_with_tag("WaterControl");
  auto* weather = control->get_component<game::waterRandomSetInfos_Cs>();
  ASSERT_TRUE(weather->RainObj);
  const auto* drops = weather->RainObj->get_component<engine::ParticleSystem>();
  ASSERT_NE(drops, nullptr);
  // Along the quay street, west, with the gas down.
  car->set_position_and_rotation({230, 0.5f, 2}, engine::quat_from_euler({0, 270, 0}));
  simulate(0.5f);
  script("+1 press BtnGas");
  simulate(6.5f);
  const Vec3 at = car->position();
  const float speed = glm::length(car->get_component<engine::RigidBody>()->velocity());
  EXPECT_LT(at.x, 175) << "he drove off";
  EXPECT_GT(speed, 15) << "fast: a drop falls for longer than he takes to pass 20 m";
  int near = 0;
  for (const engine::Particle& p : drops->particles()) {
    Vec3 off = p.position - at;
    off.y = 0;
    if (glm::length(off) < 15) ++near;
  }
  EXPECT_GT(drops->particle_count(), 200);
  EXPECT_GT(near, drops->particle_count() * 3 / 4) << "the rain came along";
  EXPECT_EQ(watch->total_violations(), 0) << watch->summary();
}

}  // namespace
}  // namespace scenario
