/*
 * Builds the scene that the clock and lamp tests run in. The constructor installs the render
 * settings and a sky material with a white tint; make_sun then creates the sun and its partners,
 * wires them by hand and fills the pointers the tests read. Those pointers stay null until
 * make_sun has run, so a clock test calls it first, while the lamp tests leave it out and build a
 * pool of their own.
 */
#pragma once
// A sun with its clock, the sky tint, two reflection probes and the two lamp
// pools, in a headless world that keeps render settings.
#include <memory>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "game/environment/CubeSkyControl_Cs.h"
#include "game/environment/LighingPoolingObj.h"
#include "game/environment/SunRotate_Cs.h"
#include "tests/game/GameFixture.h"

namespace game_test {

class SkyFixture : public GameFixture {
 protected:
  SkyFixture() {
    render = engine::install_render(world, {});
    sky = engine::Material::create("Sky", "sky");
    sky->set_color("_Tint", {1, 1, 1, 1});
    render->settings().sky_material = sky;
  }

  // The sun at `hour`:00 with its partners; SetStart is left to the first frame.
  game::SunRotate_Cs* make_sun(int hour, float speed = 1) {
    engine::SceneObject* sun_obj = world.create_object("DirectionalLight");
    sun_obj->set_tag("Sun");
    light = sun_obj->add_component<engine::Light>();
    light->type = engine::LightType::Directional;
    engine::SceneObject* sky_obj = world.create_object("SkyControl");
    sky_ctl = sky_obj->add_component<game::CubeSkyControl_Cs>();
    day_probe = world.create_object("DayProbe");
    night_probe = world.create_object("NightProbe");
    sun = sun_obj->add_component<game::SunRotate_Cs>();
    sun->Speed = speed;
    sun->TimeClc = hour;
    sun->TimeMin = 0;
    // Day has to agree with the hour from the start: 6 counts as day and NightAt itself as night,
    // so 5 gives false and 12 gives true.
    sun->Day = hour >= 6 && hour < sun->NightAt;
    sun->CubeSky = sky;
    sun->ControlSky = sky_obj;
    // The order matters: the tests expect the first probe to be active by day and the second by
    // night.
    sun->ReflactProbs = {day_probe, night_probe};
    sun->DayFogColor = {0.7f, 0.76f, 0.82f, 1};
    sun->NightFogColor = {0.05f, 0.06f, 0.1f, 1};
    sun->ambientSkyColorDay = {0.58f, 0.58f, 0.62f, 1};
    sun->ambientSkyColorNighte = {0.2f, 0.22f, 0.32f, 1};
    // These pools get no lights and no tag; the clock tests only read their Night flag.
    for (auto* pool : {&beton, &metal}) {
      engine::SceneObject* o = world.create_object("Pool");
      *pool = o->add_component<game::LighingPoolingObj>();
    }
    sun->LighingPoolingObj_Beton = beton;
    sun->LighingPoolingObj_Metal = metal;
    return sun;
  }

  engine::RenderSettings& rs() { return render->settings(); }
  engine::Color tint() const { return sky->get_color("_Tint"); }

  engine::RenderSystem* render = nullptr;
  std::shared_ptr<engine::Material> sky;
  engine::Light* light = nullptr;
  game::CubeSkyControl_Cs* sky_ctl = nullptr;
  game::SunRotate_Cs* sun = nullptr;
  game::LighingPoolingObj *beton = nullptr, *metal = nullptr;
  engine::SceneObject *day_probe = nullptr, *night_probe = nullptr;
};

}  // namespace game_test
