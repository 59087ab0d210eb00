/*
 * Joins the day and night behaviours to the play scene and to the city. In the play scene the
 * sun's SunRotate_Cs is the centre: it receives the clock settings and is wired to the sky
 * material, sky control, lamp switch, reflection probes and lamp pools, and a second clock copies
 * its start from it. In the city one walk of the object tree equips lamps and signs, then the
 * building fronts are given baked light for day and night. Baked maps are kept per city seed and
 * the sign pattern is made once, so both are reused.
 */
#include "content/attach/SkyAttach.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "content/city/CityLightBake.h"
#include "content/city/CityLogicData.h"
#include "content/parts/Parts.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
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

namespace content {

using engine::Color;
using engine::SceneObject;

namespace {

// These two names are keys for materials and have to match exactly: register_sky_shaders maps the
// first to the engine's "lit" shader and the second to "lightmapped".
constexpr const char* kDayShader = "Custom/CrossFadingLod (Dither)";
constexpr const char* kNightShader = "Legacy Shaders/Lightmapped/Diffuse";
// Used twice: attach_city_lights picks out the objects that carry this tag, and DayNightLights_Cs
// receives it as its TagName.
constexpr const char* kLampTag = "DayNightLamp";
constexpr float kStoreyMetres = 3.5f;   // the building fronts' storey
constexpr float kLowLampMetres = 6.5f;  // the metal lamp posts

void sky_game_look(game::SunRotate_Cs& sun) {
  sun.NightAt = 18;
  sun.Speed = 0.25f;  // a game hour a minute: a day in 24 minutes
  // The day opens at 10:00. At a game hour a minute, the afternoon at 16 comes after 6 minutes of
  // play and the night at 18 after 8.
  sun.TimeClc = 10;
  sun.TimeMin = 0;
  sun.GetDirLightintensity = 1;
  sun.FogValue = 0.0022f;
  sun.DayFogColor = {0.70f, 0.76f, 0.82f, 1};
  sun.NightFogColor = {0.045f, 0.055f, 0.09f, 1};
  sun.AfternoonAt = 16;
  sun.AfternoFogColor = {0.8f, 0.7f, 0.6f, 1};
  sun.LightDayColor = {1, 0.96f, 0.88f, 1};
  sun.ambientSkyColorDay = {0.58f, 0.58f, 0.62f, 1};
  sun.ambientSkyColorNighte = {0.25f, 0.28f, 0.42f, 1};
  sun.ambientSkyColorAmAn = {0.64f, 0.56f, 0.5f, 1};
  sun.DownambientIntensity = 0.85f;
  sun.DayambientIntensity = 1;
}

SceneObject* reflection_probe(engine::World& w, SceneObject* parent, const char* name, Color c,
                              bool on) {
  SceneObject* o = w.create_object(name, parent);
  auto* p = o->add_component<engine::ReflectionProbe>();
  p->size = {2000, 600, 2000};  // the whole city
  p->color = c;
  o->set_active(on);
  return o;
}

engine::UiText* hud_clock(const PlaySceneParts& p) {
  // The label is optional: with no UI root, label or text on it, the sun is given a null display.
  SceneObject* t = p.ui_root ? p.ui_root->find_child("HUD/TxtClock") : nullptr;
  return t ? t->get_component<engine::UiText>() : nullptr;
}

void attach_pool(SceneObject* pool_obj) {
  auto* pool = pool_obj->add_component<game::LighingPoolingObj>();
  // Only direct children are taken, in their order and just once, so the pool has to hold its
  // lights before this runs.
  for (SceneObject* light : pool_obj->children()) pool->LightsObjs.push_back(light);
}

// The second clock outlives scene loads: made once, the first play scene's.
void attach_second_clock(engine::World& w, const game::SunRotate_Cs& sun) {
  // A clock that already exists is left alone, so entering a later play scene does not set it back
  // to the sun's starting time.
  if (game::DayNighSysemMap::Instance) return;
  SceneObject* o = w.create_object("DayNightClock");
  // Its own display, kept with it across loads; hidden (a developer's readout).
  o->add_component<engine::Canvas>();
  SceneObject* text = o->add_child("TxtSecondClock");
  auto* rect = text->add_component<engine::RectTransform>();
  rect->anchor_min = rect->anchor_max = rect->pivot = {1, 1};
  rect->anchored_position = {-30, -140};
  rect->size_delta = {200, 36};
  auto* readout = text->add_component<engine::UiText>();
  readout->font_size = 22;
  // Only the text child is switched off. The clock sits on the active parent, so hiding the
  // readout does not deactivate the clock.
  text->set_active(false);
  auto* clock = o->add_component<game::DayNighSysemMap>();
  clock->Txt = readout;
  clock->Speed = sun.Speed;
  clock->TimeClc = static_cast<float>(sun.TimeClc);
  clock->TimeMin = sun.TimeMin;
}

// ---- The city ------------------------------------------------------------------------------

// The head's light wants to be placed while what it reaches is in view.
void attach_lamp_head(SceneObject* head) {
  auto* data = head->get_component<LampPointData>();
  // Visibility is judged on the object that carries the behaviour, so the reach child is
  // preferred, and the lamp head stands in when there is none.
  SceneObject* reach = head->find_child("LampReach");
  auto* pos = (reach ? reach : head)->add_component<game::LightPosInfos>();
  pos->BetonTowers = data && data->BetonTowers;
}

// A board's lit pattern: rows of bright dots with gaps, repeating along it.
std::shared_ptr<engine::Texture> board_lights() {
  static std::shared_ptr<engine::Texture> tex;
  if (tex) return tex;
  const int w = 64, h = 16;
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Cells are 4 pixels wide: 3 lit and 1 dark. Every fifth cell is dark, which leaves gaps at
      // x 16 to 19, 36 to 39 and 56 to 59. For example, x 5, y 4 is in cell 1 and lit, while x 17
      // is in cell 4 and dark. The top and bottom two rows stay dark as a border.
      const bool dot = (x % 4 < 3) && (y % 4 < 3) && (x / 4) % 5 != 4 && y >= 2 && y < 14;
      uint8_t* c = &px[static_cast<size_t>((y * w + x) * 4)];
      c[0] = c[1] = c[2] = dot ? 255 : 40;
      c[3] = 255;
    }
  tex = engine::Texture::create(w, h);
  tex->update(px.data());
  // Boards tile the pattern three times and scroll it, so the coordinates leave the 0 to 1 range
  // and have to wrap round.
  tex->wrap = engine::TextureWrap::Repeat;
  tex->name = "BoardLights";
  return tex;
}

void attach_sign(SceneObject* o, const CityMarkerData& m) {
  // Any value other than "Blink" makes a scrolling board.
  if (m.value == "Blink") {
    auto* blink = o->add_component<game::Lights_On_OFF>();
    blink->StartColor = {0.9f, 0.05f, 0.15f, 1};
    blink->EndColor = {0.1f, 0.6f, 1, 1};
    blink->Speed = 0.8f;
  } else {
    // Its own copy of the look: a bright pattern that moves along the board.
    if (auto* r = o->get_component<engine::MeshRenderer>()) {
      std::shared_ptr<engine::Material> own = r->material();
      own->set_shader("unlit");
      own->set_main_texture(board_lights());
      own->set_texture_scale("_MainTex", {3, 1});
    }
    auto* board = o->add_component<game::Tablo_Lights_Move>();
    board->MtlTyp = "_MainTex";
    board->OffsetSpeed = 0.25f;
    board->Offset_X = true;
  }
}

// The tests are independent, so one object can be a lamp head, a sign and a tagged light at once.
// The walk then goes on through all the children.
void attach_city_lights(SceneObject* o) {
  if (o->get_component<LampPointData>()) attach_lamp_head(o);
  if (auto* m = o->get_component<CityMarkerData>(); m && m->kind == "Sign") attach_sign(o, *m);
  if (o->tag() == kLampTag) {
    // A projector takes precedence: a tagged object with both a projector and a light gets only
    // the projector behaviour.
    if (o->get_component<engine::Projector>())
      o->add_component<game::ProjectorRenderDeactive>();
    else if (auto* light = o->get_component<engine::Light>()) {
      auto* fade = o->add_component<game::LightDistanceDisable>();
      fade->LightObj = light;
      // The intensity is recorded as it stands now, so this has to run before anything dims the
      // light.
      fade->getStartintensity = light->intensity;
    }
  }
  for (SceneObject* c : o->children()) attach_city_lights(c);
}

// The building fronts' materials (one per colour), each with its own baked light.
void collect_fronts(SceneObject* o, std::vector<std::shared_ptr<engine::Material>>& out) {
  if (auto* r = o->get_component<engine::MeshRenderer>()) {
    // The shared material is wanted here, not a copy: fronts of one colour point to the same
    // object, so it is collected once and a change to it shows on all of them. The texture name
    // "Facade" is what marks a front.
    const auto& m = r->shared_material();
    auto tex = m ? m->main_texture() : nullptr;
    if (tex && tex->name == "Facade" && std::find(out.begin(), out.end(), m) == out.end())
      out.push_back(m);
  }
  for (SceneObject* c : o->children()) collect_fronts(c, out);
}

const CityLightMaps& city_light_maps(const CityLayout& city) {
  // The seed alone is the key, so layouts with equal seeds share one bake. Both heights passed to
  // the bake are constants; if either came to vary, it would have to join the key. Map entries do
  // not move, so the returned reference stays valid as more cities are added.
  static std::map<uint64_t, CityLightMaps> baked;
  auto it = baked.find(city.seed);
  if (it == baked.end())
    it = baked.emplace(city.seed, bake_city_light(city, kStoreyMetres, kLowLampMetres)).first;
  return it->second;
}

void attach_baked_light(engine::World& w, const CityPartObjects& city) {
  if (!city.root || !city.layout) return;
  std::vector<std::shared_ptr<engine::Material>> fronts;
  collect_fronts(city.root, fronts);
  // Checked before the maps are fetched, so a city without fronts does not pay for a bake.
  if (fronts.empty()) return;
  const CityLightMaps& maps = city_light_maps(*city.layout);
  SceneObject* baked = w.create_object("BakedLight", city.root);
  auto* day_night = baked->add_component<game::LightMapChangeDayNight_Cs>();
  for (size_t i = 0; i < fronts.size(); ++i) {
    const auto& m = fronts[i];
    m->set_shader(kDayShader);
    // Both maps take the same scale so that the daytime detail and the night light line up on the
    // walls.
    m->set_texture_scale("_DetailAlbedoMap", maps.scale);
    m->set_texture_scale("_LightMap", maps.scale);
    SceneObject* part = w.create_object("Fronts_" + std::to_string(i), baked);
    auto* light = part->add_component<game::LightMapChanging_Cs>();
    light->Mtls = {m};
    light->SMapsDayZeroMin.assign(maps.day_on_hour.begin(), maps.day_on_hour.end());
    light->SMapsDay30Min.assign(maps.day_half_hour.begin(), maps.day_half_hour.end());
    light->SMapsNight = maps.night_detail;
    light->LightMapNight = maps.night_light;
    // Day and night start with the same tint, the front's own paint, so the difference between
    // them comes from the maps.
    light->colorDay = light->colorNight = m->color;
    // Both lists grow together, so the same index in each stands for the same front.
    day_night->CityParts.push_back(part);
    day_night->LODMtls.push_back(m);
  }
}

}  // namespace

void register_sky_shaders() {
  engine::register_shader_alias(kDayShader, "lit");
  engine::register_shader_alias(kNightShader, "lightmapped");
}

void attach_sky_play_scene(engine::World& world, const PlaySceneParts& p) {
  // The sun is required: without it there are no probes, pools or second clock either.
  if (!p.sun) return;
  auto* sun = p.sun->add_component<game::SunRotate_Cs>();
  sky_game_look(*sun);
  sun->Txt = hud_clock(p);
  // This is the material the render settings draw the sky with, so changes made through the sun
  // show in the sky itself.
  if (auto* render = world.system<engine::RenderSystem>())
    sun->CubeSky = render->settings().sky_material;
  sun->ContolsDayNightLights = p.day_night_lights;
  sun->ControlSky = p.sky_control;
  // Day comes first and night second. Only the day probe starts active, which suits the opening
  // hour of 10.
  sun->ReflactProbs = {
      reflection_probe(world, p.sun, "ReflactProb_Day", {0.5f, 0.55f, 0.62f, 1}, true),
      reflection_probe(world, p.sun, "ReflactProb_Night", {0.06f, 0.06f, 0.1f, 1}, false)};
  if (p.sky_control) {
    auto* sky = p.sky_control->add_component<game::CubeSkyControl_Cs>();
    sky->DayColor = {1, 1, 1, 1};
    sky->NightColor = {0.07f, 0.09f, 0.17f, 1};
    sky->AfternonColor = {1, 0.82f, 0.7f, 1};
  }
  if (p.day_night_lights)
    p.day_night_lights->add_component<game::DayNightLights_Cs>()->TagName = kLampTag;
  // The pools get their behaviour first because the two sun fields below look it up on the same
  // objects.
  for (const char* tag : {"LightPooling", "LightPooling_Metal"})
    if (SceneObject* pool = world.find_with_tag(tag)) attach_pool(pool);
  sun->LighingPoolingObj_Beton =
      world.find_with_tag("LightPooling")->get_component<game::LighingPoolingObj>();
  sun->LighingPoolingObj_Metal =
      world.find_with_tag("LightPooling_Metal")->get_component<game::LighingPoolingObj>();
  // Comes after sky_game_look, since the second clock copies the speed and starting time set
  // there.
  attach_second_clock(world, *sun);
}

void attach_sky_city(engine::World& world, const CityPartObjects& city) {
  // The walk comes before the baked light, so it does not visit the BakedLight objects that are
  // then created under the same root.
  if (city.root) attach_city_lights(city.root);
  attach_baked_light(world, city);
}

}  // namespace content
