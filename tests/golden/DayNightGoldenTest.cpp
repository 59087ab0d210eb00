// A city street drawn by the game's clock: at noon in the sun, and at night
// with the fronts on their night light, lit windows, and the pooled lights
// on the lamps in view.
#include <memory>

#include "content/attach/SkyAttach.h"
#include "content/city/CityLayout.h"
#include "content/city/CityLightBake.h"
#include "content/city/CityLogicData.h"
#include "content/parts/Parts.h"
#include "engine/render/Material.h"
#include "game/environment/CubeSkyControl_Cs.h"
#include "game/environment/LighingPoolingObj.h"
#include "game/environment/LightMapChangeDayNight_Cs.h"
#include "game/environment/LightMapChanging_Cs.h"
#include "game/environment/LightPosInfos.h"
#include "game/environment/SunRotate_Cs.h"
#include "tests/golden/GoldenCheck.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
using test::RenderWorld;
namespace parts = content::parts;

// A front 120 m long and 24.5 m high comes to 30 bays and 7 storeys. The storey height also goes
// to the light bake below, so the two must change together.
constexpr engine::Vec2 kTile{4, 3.5f};  // the fronts' bay and storey, metres

// `night`: the lamp's pool of light on the street is on (the day puts it out).
void lamp(RenderWorld& w, Vec3 at, float side, bool night) {
  SceneObject* post = w.world.create_object("Lamp");
  post->set_position(at);
  // Turns the arm over the street: on the right-hand side, at x 6.5, the head's 1.2 m forward
  // becomes 1.2 m towards the middle, at x 5.3.
  post->set_euler({0, side > 0 ? -90.0f : 90.0f, 0});
  const float h = 6.5f;
  parts::box_visual(post, {0.25f, h, 0.25f}, {0, h * 0.5f, 0}, {0.25f, 0.27f, 0.3f});
  SceneObject* head = post->add_child("LampPos");
  head->set_local_position({0, h, 1.2f});
  parts::box_visual(head, {0.5f, 0.2f, 0.8f}, {}, {1, 0.93f, 0.75f}, "emissive");
  SceneObject* reach = head->add_child("LampReach");
  parts::marker_renderer(reach, {h * 2.4f, h * 2.4f, h * 2.4f});
  reach->add_component<game::LightPosInfos>()->BetonTowers = false;  // a metal post
  SceneObject* pool = head->add_child("LampPool");
  // Faces straight down from the head.
  pool->set_local_euler({90, 0, 0});
  parts::light_pool_projector(pool, h - 0.05f, 10);
  pool->set_active(night);
}

// The street, its fronts and lamps, the sun and clock at `hour`.
void street_at(RenderWorld& w, int hour) {
  content::register_sky_shaders();
  auto sky = engine::Material::create("Sky", "sky");
  sky->color = {0.33f, 0.55f, 0.85f, 1};
  sky->set_color("_Tint", {1, 1, 1, 1});
  // The sun gets this same material as its CubeSky further down, so what the clock changes on it
  // shows in the sky that is drawn.
  w.render->settings().sky_material = sky;

  SceneObject* ground = w.world.create_object("Street");
  // Centred 5 cm down at 0.1 m thick, so the street's surface is exactly y 0, where the lamp posts
  // stand. It runs from z -40 to 160, so it also lies behind the camera.
  parts::box_visual(ground, {40, 0.1f, 200}, {0, -0.05f, 60}, {0.18f, 0.18f, 0.2f});
  for (float side : {-1.0f, 1.0f}) {
    SceneObject* walk = w.world.create_object("Pavement");
    // Spans x 6 to 11 on its side, ending where the 12 m deep front centred on 17 begins.
    parts::box_visual(walk, {5, 0.15f, 200}, {side * 8.5f, 0.07f, 60}, {0.55f, 0.54f, 0.5f});
    SceneObject* front = w.world.create_object("Front");
    front->set_position({side * 17, 0, 60});
    parts::tiled_box_visual(front, {12, 24.5f, 120}, {0, 12.25f, 0},
                            side < 0 ? Color(0.75f, 0.68f, 0.6f) : Color(0.6f, 0.62f, 0.66f),
                            parts::facade_texture(), kTile);
    // Two lamps a side, four in all. Hour 23 lights their pools and hour 12 does not.
    for (float z : {8.0f, 40.0f}) lamp(w, {side * 6.5f, 0, z}, side, hour >= 18 || hour < 6);
  }

  // A blinking sign and a scrolling board on the right-hand fronts, as the city has them.
  SceneObject* signs = w.world.create_object("Signs");
  for (int i = 0; i < 2; ++i) {
    SceneObject* s = signs->add_child(i == 0 ? "Sign_Blink" : "Sign_Board");
    // The turned sign is 0.2 m deep along x, from 10.6 to 10.8, which keeps it clear of the wall
    // at 11.
    s->set_position({10.7f, 5.5f, 18.0f + 14.0f * static_cast<float>(i)});
    s->set_euler({0, 90, 0});
    auto* m = s->add_component<content::CityMarkerData>();
    m->kind = "Sign";
    m->value = i == 0 ? "Blink" : "Board";
    parts::box_visual(s, {4, 1.5f, 0.2f}, {},
                      i == 0 ? Color(0.9f, 0.1f, 0.2f) : Color(0.2f, 0.4f, 0.9f), "emissive");
  }
  content::CityPartObjects city;
  city.root = signs;
  // Comes after the loop because the signs must already hang under the root with their kind and
  // value filled in.
  content::attach_sky_city(w.world, city);

  SceneObject* pool_obj = w.world.create_object("LightPooling_Metal");
  pool_obj->set_tag("LightPooling_Metal");
  auto* pool = pool_obj->add_component<game::LighingPoolingObj>();
  SceneObject* beton_obj = w.world.create_object("LightPooling");
  beton_obj->set_tag("LightPooling");
  auto* beton = beton_obj->add_component<game::LighingPoolingObj>();
  // One light for each of the four lamps, all in the metal pool to match the posts; the other pool
  // stays empty.
  for (int i = 0; i < 4; ++i) {
    SceneObject* l = pool_obj->add_child("PooledLight");
    parts::point_light(l, {1, 0.85f, 0.6f}, 20, 2.2f);
    // Off at first, so a pooled light seen in the picture was switched on by the game's code.
    l->set_active(false);
    pool->LightsObjs.push_back(l);
  }

  // The fronts' baked light, from a city plan of the same storey.
  content::CityLayout plan;
  // A fixed seed, as the picture has to come out the same on every run to match its reference.
  plan.seed = 3;
  // Static, so the bake runs once and both tests share it when they run in one process. That holds
  // only while its inputs do not depend on the hour.
  static const content::CityLightMaps maps = content::bake_city_light(plan, kTile.y, 6.5f);
  std::vector<std::shared_ptr<engine::Material>> fronts;
  // Collected before the next loop adds objects to the same world. Those are named "Fronts", which
  // this exact match would not take.
  for (SceneObject* o : w.world.objects())
    if (o->name() == "Front")
      fronts.push_back(o->get_component<engine::MeshRenderer>()->shared_material());
  SceneObject* baked = w.world.create_object("BakedLight");
  auto* switcher = baked->add_component<game::LightMapChangeDayNight_Cs>();
  for (const auto& m : fronts) {
    m->set_shader("Custom/CrossFadingLod (Dither)");
    m->set_texture_scale("_DetailAlbedoMap", maps.scale);
    // The same scale as the detail map, so the windows and the light around them stay in register.
    m->set_texture_scale("_LightMap", maps.scale);
    auto* part = w.world.create_object("Fronts")->add_component<game::LightMapChanging_Cs>();
    part->Mtls = {m};
    // Copied out of the shared bake, which the other test still needs whole.
    part->SMapsDayZeroMin.assign(maps.day_on_hour.begin(), maps.day_on_hour.end());
    part->SMapsDay30Min.assign(maps.day_half_hour.begin(), maps.day_half_hour.end());
    part->SMapsNight = maps.night_detail;
    part->LightMapNight = maps.night_light;
    // Day and night use the front's own colour, so the change between the pictures comes from the
    // maps and the lighting, not from a tint.
    part->colorDay = part->colorNight = m->color;
    switcher->CityParts.push_back(&part->object());
    switcher->LODMtls.push_back(m);
  }

  SceneObject* sun_obj = w.world.create_object("DirectionalLight");
  sun_obj->set_tag("Sun");
  parts::directional_light(sun_obj, {1, 0.96f, 0.88f}, 1);
  SceneObject* sky_obj = w.world.create_object("SkyControl");
  auto* sky_ctl = sky_obj->add_component<game::CubeSkyControl_Cs>();
  sky_ctl->NightColor = {0.07f, 0.09f, 0.17f, 1};
  auto* sun = sun_obj->add_component<game::SunRotate_Cs>();
  // No movement of its own, so the sun stays at the hour set below.
  sun->Speed = 0;
  sun->CubeSky = sky;
  sun->ControlSky = sky_obj;
  sun->NightFogColor = {0.045f, 0.055f, 0.09f, 1};
  sun->ambientSkyColorNighte = {0.25f, 0.28f, 0.42f, 1};
  sun->DownambientIntensity = 0.85f;
  sun->LighingPoolingObj_Metal = pool;
  sun->LighingPoolingObj_Beton = beton;
  // Called once all the fields above are filled in, and before SetClock, so that the hour asked
  // for is the last thing set.
  sun->SetStart();
  sun->SetClock(hour, 0);

  // About eye height, a little left of the middle and turned 8 degrees to the right, towards the
  // side with the signs.
  engine::Camera* cam = w.camera({-2, 1.8f, -6}, {6, 8, 0});
  cam->object().set_tag("MainCamera");
  // Well beyond the street's far end, which is 166 m from the camera.
  cam->far_clip = 300;
}

TEST(GoldenDayNight, TheStreetAtNoon) {
  golden::check_golden(
      "street_noon", [](RenderWorld& w) { street_at(w, 12); }, 5);
}

TEST(GoldenDayNight, TheStreetAtNightLitByItsLampsAndWindows) {
  golden::check_golden(
      "street_night", [](RenderWorld& w) { street_at(w, 23); }, 5);
}

}  // namespace
