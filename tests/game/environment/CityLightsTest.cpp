// The tagged lamps' switch, the hourly baked light, the half-hour lightmaps
// and the signs and lights that work only while seen.
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "game/environment/ChangerLightMapsKey.h"
#include "game/environment/DayNighSysemMap.h"
#include "game/environment/DayNightLights_Cs.h"
#include "game/environment/LightDistanceDisable.h"
#include "game/environment/LightMapChangeDayNight_Cs.h"
#include "game/environment/LightMapChanging_Cs.h"
#include "game/environment/LightMapsChanged.h"
#include "game/environment/Lights_On_OFF.h"
#include "game/environment/ProjectorRenderDeactive.h"
#include "game/environment/Tablo_Lights_Move.h"
#include "game/gamestate/GameState.h"
#include "tests/game/environment/SkyFixture.h"

namespace game_test {
namespace {

using engine::Color;
using TexturePtr = std::shared_ptr<engine::Texture>;

class CityLights : public SkyFixture {};

// ---- Tagged lamps ----------------------------------------------------------------------------

class TaggedLamps : public SkyFixture {
 protected:
  void SetUp() override {
    // The builder runs only when a test loads the scene, so lamps stays empty until then and a
    // test can make the switch ask for lamps that do not exist yet.
    world.scenes().add_builder("CitySens", [this](engine::World& w, engine::Scene&) {
      for (int i = 0; i < 3; ++i) {
        engine::SceneObject* lamp = w.create_object("Window_" + std::to_string(i));
        lamp->set_tag("DayNightLamp");
        lamp->add_component<engine::Light>();
        lamps.push_back(lamp);
      }
      // Has another tag, so a switch that took every object of the scene would count four lights
      // and not three.
      w.create_object("Bench")->set_tag("Untagged");
    });
    make_sun(12, 0);
    switcher = world.create_object("DayNightLights")->add_component<game::DayNightLights_Cs>();
    // A mask with only bit 5 set; the lamps' lights are expected to take it over when they are
    // lit.
    switcher->SetLayer = 1 << 5;
    // The sun and the switch work as a pair: the sun asks for lamps on or off by the clock, and
    // the switch reports back to it through EndOffLights and EndOnLights.
    sun->ContolsDayNightLights = &switcher->object();
    gs_obj = world.create_object("GameState");
    gs_obj->set_tag("GameState");
  }
  int lit() const {
    int n = 0;
    // A lamp is put out by deactivating its whole object, so that is what counts here, not whether
    // its Light is enabled.
    for (auto* l : lamps) n += l->active_self() ? 1 : 0;
    return n;
  }

  game::DayNightLights_Cs* switcher = nullptr;
  engine::SceneObject* gs_obj = nullptr;
  std::vector<engine::SceneObject*> lamps;
};

TEST_F(TaggedLamps, TheDayRequestWaitsForTheCityThenPutsTheLampsOutAndNightfallLightsThem) {
  frame();  // day: the request is made before the city is in
  // The request stays set while no lamp can be found. If it were dropped here, the lamps loaded
  // later would burn all day.
  EXPECT_TRUE(switcher->SetNewOFFLights);
  ASSERT_TRUE(world.load_scene_now("CitySens", engine::LoadMode::Additive));
  frame();
  EXPECT_EQ(switcher->Lights.size(), 3u);
  EXPECT_EQ(lit(), 0);
  EXPECT_TRUE(sun->EndOffLights);
  // Cleared only now that the lamps were found and put out.
  EXPECT_FALSE(switcher->SetNewOFFLights);

  sun->SetClock(21, 0);
  frame();
  EXPECT_EQ(lit(), 3);
  EXPECT_TRUE(sun->EndOnLights);
  EXPECT_EQ(lamps[0]->get_component<engine::Light>()->culling_mask.bits, 1u << 5);

  // A scene load forgets the lamps; the next switch finds them again, put out ones too.
  sun->SetClock(12, 0);
  frame();
  EXPECT_EQ(lit(), 0);
  // The lamps are inactive at this point, so a search that passed over inactive objects would find
  // none and the night would stay dark.
  switcher->LightsReset();
  sun->SetClock(22, 0);
  frame();
  EXPECT_EQ(lit(), 3);
}

TEST_F(TaggedLamps, InAnInteriorTheLampsAreLeftAsTheyAre) {
  auto* gs = gs_obj->add_component<game::GameState>();
  gs->set_enabled(false);  // only its interior flag is wanted here
  gs->InteriorScene = false;
  ASSERT_TRUE(world.load_scene_now("CitySens", engine::LoadMode::Additive));
  frame();  // the sun asks for the day's lamps; the switch hears it next frame
  frame();
  ASSERT_EQ(lit(), 0);
  gs->InteriorScene = true;
  // Given by hand, as the component was not there when the switch was made.
  switcher->GameStateSc = gs;
  sun->SetClock(23, 0);
  // Several frames, because the switch hears the sun's request a frame late; a single one could
  // pass without the interior flag being tested at all.
  simulate(0.1f);
  EXPECT_EQ(lit(), 0);
}

// ---- Baked light by the hour ------------------------------------------------------------------

class BakedLight : public SkyFixture {
 protected:
  void SetUp() override {
    // An alias keeps the material's shader name and sets the program it runs, so a test can check
    // the name and the program separately.
    engine::register_shader_alias("Custom/CrossFadingLod (Dither)", "lit");
    engine::register_shader_alias("Legacy Shaders/Lightmapped/Diffuse", "lightmapped");
    make_sun(14, 0);
    for (int h = 0; h < 24; ++h) {
      // Each hour gets a texture object of its own. The tests compare pointers, so it does not
      // matter that the colours are the same.
      on_hour.push_back(engine::Texture::solid({0.5f, 0.5f, 0.5f, 1}));
      half_hour.push_back(engine::Texture::solid({0.4f, 0.4f, 0.4f, 1}));
    }
    night = engine::Texture::solid({0.6f, 0.5f, 0.3f, 1});
    night_light = engine::Texture::solid({0.1f, 0.1f, 0.2f, 1});
    front = engine::Material::create("Front", "Custom/CrossFadingLod (Dither)");
    engine::SceneObject* part = world.create_object("Fronts");
    auto* maps = part->add_component<game::LightMapChanging_Cs>();
    maps->Mtls = {front};
    maps->SMapsDayZeroMin = on_hour;
    maps->SMapsDay30Min = half_hour;
    maps->SMapsNight = night;
    maps->LightMapNight = night_light;
    maps->colorDay = {0.9f, 0.8f, 0.7f, 1};
    maps->colorNight = {0.5f, 0.5f, 0.6f, 1};
    switcher = world.create_object("BakedLight")->add_component<game::LightMapChangeDayNight_Cs>();
    switcher->CityParts = {part};
    // The same material is in the part's list and in this one, so a single look at front shows the
    // outcome of both.
    switcher->LODMtls = {front};
  }
  TexturePtr detail() const { return front->texture("_DetailAlbedoMap"); }

  std::vector<TexturePtr> on_hour, half_hour;
  TexturePtr night, night_light;
  std::shared_ptr<engine::Material> front;
  game::LightMapChangeDayNight_Cs* switcher = nullptr;
};

TEST_F(BakedLight, TheHoursMapGoesOnOnTheHourAndTheHalfHoursMapPastIt) {
  struct Case {
    int hour;
    float minute;
    bool half;
  };
  // At 9:00.4 the hour's own map still counts, so the minute need not be exactly zero. The maps
  // are picked by the hour: 14:20 takes half_hour[14], and 7:45 still takes half_hour[7].
  for (Case c : {Case{14, 0, false}, Case{14, 20, true}, Case{7, 45, true}, Case{9, 0.4f, false}}) {
    sun->SetClock(c.hour, c.minute);
    frame();
    EXPECT_EQ(detail(), (c.half ? half_hour : on_hour)[static_cast<size_t>(c.hour)])
        << c.hour << ":" << c.minute;
    EXPECT_EQ(front->color, Color(0.9f, 0.8f, 0.7f, 1));
    EXPECT_EQ(front->shader->name(), "Custom/CrossFadingLod (Dither)");
  }
  EXPECT_TRUE(sun->EndChangeMtlDay);
}

TEST_F(BakedLight, NightPutsOnTheNightMapsAndTheLightmappedShaderAndDawnTakesThemOff) {
  sun->SetClock(22, 0);
  frame();
  EXPECT_EQ(detail(), night);
  EXPECT_EQ(front->texture("_LightMap"), night_light);
  EXPECT_EQ(front->color, Color(0.5f, 0.5f, 0.6f, 1));
  EXPECT_EQ(front->shader->name(), "Legacy Shaders/Lightmapped/Diffuse");
  // The name alone would pass even if the alias led to the wrong program, so the program is
  // checked too.
  EXPECT_EQ(front->shader->program(), engine::ShaderProgram::Lightmapped);
  EXPECT_TRUE(sun->EndChangeMtlNight);
  sun->SetClock(8, 0);
  frame();
  EXPECT_EQ(detail(), on_hour[8]);
  // Going back to the day's maps without the day's shader would leave the lightmapped program
  // drawing them.
  EXPECT_EQ(front->shader->program(), engine::ShaderProgram::Lit);
}

TEST_F(BakedLight, WithoutDayMapsTheDayStepLeavesTheMaterialAlone) {
  auto* maps = world.find_by_name("Fronts")->get_component<game::LightMapChanging_Cs>();
  // Only the maps for the full hour are taken away, and 10:00 is a time that needs them. No frame
  // has run before this, so the material is still as it was created.
  maps->SMapsDayZeroMin.clear();
  // A colour that is neither the day's nor the night's, so either of those being put on would
  // show.
  front->color = {0.1f, 0.2f, 0.3f, 1};
  sun->SetClock(10, 0);
  frame();
  EXPECT_EQ(detail(), nullptr);
  EXPECT_EQ(front->color, Color(0.1f, 0.2f, 0.3f, 1));
}

// ---- Half-hour lightmaps ----------------------------------------------------------------------

class HalfHourMaps : public SkyFixture {
 protected:
  void SetUp() override {
    // Twenty maps, so the last index is 19.
    for (int i = 0; i < 20; ++i) maps_.push_back(engine::Texture::solid({0.05f * i, 0, 0, 1}));
    mat = engine::Material::create("Interior", "lightmapped");
    engine::SceneObject* o = world.create_object("Room");
    changed = o->add_component<game::LightMapsChanged>();
    changed->Mtls = {mat};
    changed->SMaps = maps_;
    clock_obj = world.create_object("DayNightClock");
    clock = clock_obj->add_component<game::DayNighSysemMap>();
    clock->Speed = 1;
    clock->TimeClc = 7;
    // Two minutes before the half hour: the first frame shows the starting map, and the step
    // follows soon after.
    clock->TimeMin = 28;
    key = world.create_object("Keys")->add_component<game::ChangerLightMapsKey>();
    key->objs = {o};
  }
  // Instance is static and so outlasts this fixture; the clock is destroyed here, before the next
  // test makes its own.
  void TearDown() override { world.destroy(clock_obj); }

  std::vector<TexturePtr> maps_;
  std::shared_ptr<engine::Material> mat;
  game::LightMapsChanged* changed = nullptr;
  engine::SceneObject* clock_obj = nullptr;
  game::DayNighSysemMap* clock = nullptr;
  game::ChangerLightMapsKey* key = nullptr;
};

TEST_F(HalfHourMaps, PassingHalfPastSevenStepsOnceAndStayingThereStepsNoMore) {
  frame();
  ASSERT_EQ(game::DayNighSysemMap::Instance, clock);
  EXPECT_EQ(changed->indexItemShadow, 0);
  EXPECT_EQ(mat->texture("_LightMap"), maps_[0]);
  while (clock->TimeMin < 29.6f) frame();
  EXPECT_EQ(changed->indexItemShadow, 1);
  // The loop ends at the first frame at or past 29.6, and the key has to read half past by then,
  // so the clock need not have reached 30 itself.
  EXPECT_EQ(key->getDataTime, "730");
  EXPECT_TRUE(key->endChangeMaps);
  clock->Speed = 0;  // the clock stands at 7:30
  // The key matches the time on every one of these frames, so without the mark that the change is
  // done the maps would step each frame.
  simulate(1);
  EXPECT_EQ(changed->indexItemShadow, 1);
  EXPECT_EQ(mat->texture("_LightMap"), maps_[1]);
}

TEST_F(HalfHourMaps, SteppedTwentyFiveTimesTheLastLightmapStays) {
  frame();
  // Nineteen steps go from map 0 to map 19, and the other six must leave it there and not run off
  // the end of the list.
  for (int i = 0; i < 25; ++i) changed->SetsMaps();
  EXPECT_EQ(changed->indexItemShadow, 19);
  EXPECT_EQ(mat->texture("_LightMap"), maps_[19]);
}

TEST_F(HalfHourMaps, ASecondClockFromALaterSceneRemovesItself) {
  frame();
  auto* copy = world.create_object("DayNightClock2")->add_component<game::DayNighSysemMap>();
  (void)copy;
  frame();
  // Looked up by name, since the pointer to the second clock is no longer good once it has removed
  // itself.
  EXPECT_EQ(world.find_by_name("DayNightClock2"), nullptr);
  EXPECT_EQ(game::DayNighSysemMap::Instance, clock);
}

// ---- Signs and lights seen ----------------------------------------------------------------------

TEST_F(CityLights, ABlinkingSignSweepsBetweenItsColoursOnlyWhileSeen) {
  engine::SceneObject* o = world.create_object("Sign");
  auto* r = o->add_component<engine::MeshRenderer>();
  auto shared = engine::Material::create("Sign", "emissive");
  r->set_shared_material(shared);
  engine::SceneObject* lamp = o->add_child("Flash");
  auto* l = lamp->add_component<engine::Light>();
  auto* blink = o->add_component<game::Lights_On_OFF>();
  blink->LightObj = l;
  blink->Speed = 1;
  frame();
  ASSERT_TRUE(blink->mtl);
  EXPECT_NE(blink->mtl, shared);  // its own copy: the other signs of its colour keep theirs
  EXPECT_FALSE(blink->enabled());
  // The tests call the visibility callbacks themselves, so no camera or drawing is needed.
  blink->on_became_visible();
  // At speed 1 a sweep takes a second, so after half of it red has fallen to 0.5 and green has
  // risen to 0.5.
  simulate(0.5f);  // half way through the sweep
  const Color mid = blink->mtl->get_color("_EmissionColor");
  EXPECT_NEAR(mid.r, 0.5f, 0.05f);
  EXPECT_NEAR(mid.g, 0.5f, 0.05f);
  EXPECT_NEAR(l->intensity, 1.25f, 0.15f);
  simulate(0.5f);  // at the end colour
  EXPECT_NEAR(blink->mtl->get_color("_EmissionColor").g, 1, 0.05f);
  // Two seconds in all: one to the end colour and one back to the first.
  simulate(1);  // and back
  EXPECT_NEAR(blink->mtl->get_color("_EmissionColor").r, 1, 0.05f);
  blink->on_became_invisible();
  EXPECT_FALSE(l->enabled());
  // The colour stays where it was when the sign went out of sight; it is not set back to either
  // end.
  const Color held = blink->mtl->get_color("_EmissionColor");
  simulate(0.3f);
  EXPECT_EQ(blink->mtl->get_color("_EmissionColor"), held);
}

TEST_F(CityLights, ASignBoardScrollsWhileSeenAndStartsOverWhenSeenAgain) {
  engine::SceneObject* o = world.create_object("Board");
  o->add_component<engine::MeshRenderer>()->set_shared_material(
      engine::Material::create("Board", "unlit"));
  auto* board = o->add_component<game::Tablo_Lights_Move>();
  board->MtlTyp = "_MainTex";
  board->OffsetSpeed = 0.2f;
  frame();
  board->on_became_visible();
  simulate(1);
  EXPECT_NEAR(board->Mtl->texture_offset("_MainTex").x, 0.2f, 0.01f);
  board->on_became_invisible();
  // Only the counter goes back to zero. The material keeps its 0.2 until the board is seen again,
  // as the next check shows.
  EXPECT_EQ(board->Offset, 0);
  simulate(1);
  EXPECT_NEAR(board->Mtl->texture_offset("_MainTex").x, 0.2f, 0.01f);  // stood still

  board->PingPongi = true;
  // Moves the scrolling to the y axis, so the checks below read y and not x.
  board->Offset_X = false;
  board->Offset1 = 0.1f;
  board->Offset2 = 0.6f;
  board->TimeReset = 0.5f;
  // Starts with a full interval. At 0.25 s it has not run out and the first offset holds; at 0.75
  // s it has run out once and the second one does. The offset jumps between the two, so the
  // tolerance can be tight.
  board->Timer = 0.5f;
  board->on_became_visible();
  simulate(0.25f);
  EXPECT_NEAR(board->Mtl->texture_offset("_MainTex").y, 0.1f, 1e-4f);
  simulate(0.5f);
  EXPECT_NEAR(board->Mtl->texture_offset("_MainTex").y, 0.6f, 1e-4f);
}

TEST_F(CityLights, AWindowLightFadesInWhenSeenAndGoesDarkAndOffWhenNot) {
  engine::SceneObject* o = world.create_object("Window");
  auto* l = o->add_component<engine::Light>();
  l->intensity = 1.2f;
  auto* fade = o->add_component<game::LightDistanceDisable>();
  fade->getStartintensity = 1.2f;
  frame();
  // The first frame puts the light out, so a window that was never seen stays dark.
  EXPECT_EQ(l->intensity, 0);
  EXPECT_FALSE(l->enabled());
  fade->on_became_visible();
  EXPECT_TRUE(l->enabled());
  // No frame has run since the call, so the callback itself makes the first step of the fade, and
  // it must not jump to the full 1.2.
  EXPECT_GT(l->intensity, 0);
  EXPECT_LT(l->intensity, 1.2f);
  simulate(0.3f);
  EXPECT_NEAR(l->intensity, 1.2f, 0.01f);
  // There is no fade on the way out: intensity and light are off as soon as the call returns.
  fade->on_became_invisible();
  EXPECT_EQ(l->intensity, 0);
  EXPECT_FALSE(l->enabled());
}

TEST_F(CityLights, AProjectorWorksExactlyWhileSeen) {
  engine::SceneObject* o = world.create_object("LampPool");
  auto* p = o->add_component<engine::Projector>();
  auto* seen = o->add_component<game::ProjectorRenderDeactive>();
  // Off before any frame has run, so the projector does not show while it waits to be seen for the
  // first time.
  EXPECT_FALSE(p->enabled());
  seen->on_became_visible();
  EXPECT_TRUE(p->enabled());
  seen->on_became_invisible();
  EXPECT_FALSE(p->enabled());
}

}  // namespace
}  // namespace game_test
