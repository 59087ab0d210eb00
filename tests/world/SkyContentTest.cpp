// The clock, the sky and the lights as the shipped city carries them: the sun
// wired to its partners, every lamp head in a pool's reach, the fronts' baked
// light for every hour.
#include <gtest/gtest.h>

#include <set>

#include "content/city/CityLightBake.h"
#include "content/city/CityLogicData.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiText.h"
#include "game/environment/CubeSkyControl_Cs.h"
#include "game/environment/DayNighSysemMap.h"
#include "game/environment/DayNightLights_Cs.h"
#include "game/environment/LighingPoolingObj.h"
#include "game/environment/LightDistanceDisable.h"
#include "game/environment/LightMapChangeDayNight_Cs.h"
#include "game/environment/LightMapChanging_Cs.h"
#include "game/environment/LightPosInfos.h"
#include "game/environment/Lights_On_OFF.h"
#include "game/environment/ProjectorRenderDeactive.h"
#include "game/environment/SunRotate_Cs.h"
#include "game/environment/Tablo_Lights_Move.h"
#include "tests/world/WorldFixture.h"

namespace content {
namespace {

using engine::LoadMode;
using engine::SceneObject;

// Checks that the clock, the lamps and the baked light of the city are wired to each other once
// the light scene and the city are loaded together. The tests start from a tagged or named object,
// or walk all objects, and follow references from there: from the sun to its display, sky and
// pools, and from a lamp to its reach and pool children. The last test needs no world and checks
// the bake's shading and tint functions directly.
class SkyContent : public ::testing::Test {
 protected:
  SkyContent() {
    fx.world->load_scene_now("LightAndPlayerSens");
    fx.world->load_scene_now("CitySens", LoadMode::Additive);
  }
  engine::World& w() { return *fx.world; }
  // Counts components, not objects: an object that carries two of type T adds two.
  template <class T>
  int count() {
    int n = 0;
    for (SceneObject* o : w().objects()) n += static_cast<int>(o->get_components<T>().size());
    return n;
  }
  ContentWorld fx{true};
};

TEST_F(SkyContent, TheSunCarriesTheClockWithItsDisplaySkyProbesLampsAndPools) {
  auto* sun = w().find_with_tag("Sun")->get_component<game::SunRotate_Cs>();
  ASSERT_NE(sun, nullptr);
  // The component publishes itself through a static pointer, so this also shows that no other
  // clock has taken its place.
  EXPECT_EQ(game::SunRotate_Cs::Instance, sun);
  EXPECT_TRUE(sun->Txt);
  EXPECT_TRUE(sun->CubeSky);
  ASSERT_TRUE(sun->ControlSky);
  EXPECT_NE(sun->ControlSky->get_component<game::CubeSkyControl_Cs>(), nullptr);
  ASSERT_TRUE(sun->ContolsDayNightLights);
  EXPECT_NE(sun->ContolsDayNightLights->get_component<game::DayNightLights_Cs>(), nullptr);
  ASSERT_EQ(sun->ReflactProbs.size(), 2u);
  EXPECT_TRUE(sun->ReflactProbs[0] && sun->ReflactProbs[1]);
  ASSERT_TRUE(sun->LighingPoolingObj_Beton && sun->LighingPoolingObj_Metal);
  EXPECT_EQ(sun->LighingPoolingObj_Beton->LightsObjs.size(), 10u);
  EXPECT_EQ(sun->LighingPoolingObj_Metal->LightsObjs.size(), 10u);
  EXPECT_NE(game::DayNighSysemMap::Instance, nullptr);
}

TEST_F(SkyContent, EveryLampHeadAsksItsOwnFamilysPoolAndEveryLampPoolWorksOnlyWhileSeen) {
  int towers = 0, posts = 0;
  for (SceneObject* o : w().objects()) {
    auto* data = o->get_component<LampPointData>();
    if (!data) continue;
    SceneObject* reach = o->find_child("LampReach");
    ASSERT_NE(reach, nullptr) << o->name();
    auto* pos = reach->get_component<game::LightPosInfos>();
    ASSERT_NE(pos, nullptr) << o->name();
    // The flag on the reach child must repeat the lamp's own, since the sun keeps separate pools
    // for concrete and metal lamps.
    EXPECT_EQ(pos->BetonTowers, data->BetonTowers);
    EXPECT_NE(reach->get_component<engine::MeshRenderer>(), nullptr) << "it needs to be seen";
    (data->BetonTowers ? towers : posts)++;
    SceneObject* pool = o->find_child("LampPool");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->tag(), "DayNightLamp");
    EXPECT_NE(pool->get_component<game::ProjectorRenderDeactive>(), nullptr);
  }
  EXPECT_GT(towers, 0);
  EXPECT_GT(posts, 0);
  EXPECT_GT(count<game::LightDistanceDisable>(), 10) << "the shop windows";
  EXPECT_GT(count<game::Lights_On_OFF>(), 0);
  EXPECT_GT(count<game::Tablo_Lights_Move>(), 0);
}

TEST_F(SkyContent, TheFrontsHaveABakedMapForEveryHourAndHalfHourAndTheirNightMaps) {
  auto* switcher = w().find_by_name("BakedLight")->get_component<game::LightMapChangeDayNight_Cs>();
  ASSERT_NE(switcher, nullptr);
  ASSERT_FALSE(switcher->CityParts.empty());
  // The two lists run in parallel, one LOD material for each city part, so a part added to one
  // needs an entry in the other.
  EXPECT_EQ(switcher->LODMtls.size(), switcher->CityParts.size());
  // Collects map addresses over all parts. 24 hours with two maps each give 48, and the total
  // stays 48 only if the parts share their maps; two parts with maps of their own would give 96.
  std::set<const engine::Texture*> maps;
  for (const auto& part : switcher->CityParts) {
    auto* light = part->get_component<game::LightMapChanging_Cs>();
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(light->SMapsDayZeroMin.size(), 24u);
    ASSERT_EQ(light->SMapsDay30Min.size(), 24u);
    for (int h = 0; h < 24; ++h) {
      maps.insert(light->SMapsDayZeroMin[h].get());
      maps.insert(light->SMapsDay30Min[h].get());
    }
    EXPECT_TRUE(light->SMapsNight && light->LightMapNight);
  }
  EXPECT_EQ(maps.size(), 48u) << "one map for each hour and half hour";
}

TEST(CityLightBake, TheFootOfAWallIsInTheStreetsShadeAndNoonIsNeutral) {
  // Shade is deepest at the foot, where 0.55 of the light is left, and is nearly gone 2 m up.
  EXPECT_NEAR(wall_occlusion(0), 0.55f, 1e-3f);
  EXPECT_GT(wall_occlusion(2), 0.95f);
  EXPECT_LT(wall_occlusion(0.5f), wall_occlusion(1));
  const engine::Color noon = hour_tint(12), evening = hour_tint(17.5f);
  // Neutral is 0.5 in this tint, not 1, so there is room to brighten as well as darken.
  EXPECT_NEAR(noon.r, 0.5f, 0.01f);
  EXPECT_NEAR(noon.b, 0.5f, 0.01f);
  EXPECT_GT(evening.r, evening.b) << "the late afternoon is warm";
}

}  // namespace
}  // namespace content
