/*
 * Builds the weather controller and its records from a fixed table of looks. Each look is matched
 * by name to a child of the water control, which receives a record with its sky, fog, light and,
 * for rain, darker evenings and a rain effect. The controller then collects the records, the
 * reflection probes, the sun and the street materials with their wet gloss. Several of its lists
 * run in parallel, so their order and length matter.
 */
#include "content/attach/WeatherAttach.h"

#include "content/scenes/Scenes.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/environment/WaterInfos_Cs.h"
#include "game/environment/waterRandomSetInfos_Cs.h"

namespace content {
namespace {

using engine::Color;

// One row of the weather table; its name must equal that of the child object that carries the
// record.
struct WeatherLook {
  const char* name;
  Color sky;      // the sky box overhead
  Color day_fog;  // also the horizon's colour
  Color ambient;
  Color sun;
  float sun_strength;
  float fog_min, fog_max;  // density per metre
  bool rain;
};

// In the order of the records: partly cloudy, cloudy, sunny, partly cloudy (hazy), rain.
// Even in rain the fog lets the far end of a 500 m street show.
const WeatherLook kLooks[] = {
    {"NimAbr",
     {0.36f, 0.55f, 0.82f},
     {0.70f, 0.76f, 0.82f},
     {0.58f, 0.58f, 0.62f},
     {1, 0.96f, 0.88f},
     1,
     0.002f,
     0.0024f,
     false},
    {"Culd",
     {0.56f, 0.59f, 0.63f},
     {0.66f, 0.68f, 0.70f},
     {0.56f, 0.57f, 0.60f},
     {0.86f, 0.87f, 0.9f},
     0.6f,
     0.0026f,
     0.0029f,
     false},
    {"Suni",
     {0.22f, 0.48f, 0.9f},
     {0.74f, 0.82f, 0.9f},
     {0.6f, 0.6f, 0.62f},
     {1, 0.95f, 0.8f},
     1.25f,
     0.0012f,
     0.0015f,
     false},
    {"NimAbr1",
     {0.45f, 0.58f, 0.76f},
     {0.78f, 0.76f, 0.72f},
     {0.6f, 0.58f, 0.56f},
     {1, 0.92f, 0.8f},
     0.95f,
     0.0022f,
     0.0026f,
     false},
    {"CuldRain",
     {0.36f, 0.38f, 0.42f},
     {0.47f, 0.49f, 0.52f},
     {0.42f, 0.44f, 0.48f},
     {0.72f, 0.74f, 0.8f},
     0.45f,
     0.0029f,
     0.003f,
     true},
};

// How wet each street material shines: asphalt, pavement, stone.
const float kWetGloss[] = {0.85f, 0.6f, 0.55f};

// Only the rain look sets night and dusk colours and a rain effect; the others keep the
// component's defaults for them.
void fill_record(engine::World& world, engine::SceneObject* o, const WeatherLook& look) {
  auto* w = o->add_component<game::WaterInfos_Cs>();
  w->NameWater = look.name;
  w->CubeSky = engine::Material::create(std::string("Sky_") + look.name, "sky");
  w->CubeSky->color = look.sky;
  w->CubeSky->set_color("_Tint", {1, 1, 1, 1});
  w->DayFogColor = look.day_fog;
  w->ambientSkyColorDay = look.ambient;
  w->LightDayColor = look.sun;
  w->DayLightIntemsity = look.sun_strength;
  // Although the fields are named as distances, the table gives densities per metre, so a larger
  // number means thicker fog.
  w->MinFogDistance = look.fog_min;
  w->MaxFogDistance = look.fog_max;
  if (look.rain) {
    // Rain darkens the night and the dusk as it does the day.
    w->NightFogColor = {0.04f, 0.045f, 0.06f, 1};
    w->AfternoFogColor = {0.5f, 0.46f, 0.44f, 1};
    w->ambientSkyColorAmAn = {0.42f, 0.4f, 0.4f, 1};
    w->skyAfternonColor = {0.75f, 0.65f, 0.6f, 1};
    w->RainPartical = world.find_template("Fx_Rain");
  }
}

}  // namespace

void attach_weather(engine::World& world, const PlaySceneParts& p) {
  engine::SceneObject* control = p.water_control;
  if (!control) return;
  auto* weather = control->add_component<game::waterRandomSetInfos_Cs>();
  for (size_t i = 0; i < std::size(kLooks); ++i) {
    engine::SceneObject* record = control->find_child(kLooks[i].name);
    if (record) fill_record(world, record, kLooks[i]);
    // A missing child is still added as null, so a record's index stays its row in kLooks and rain
    // remains at 4.
    weather->WaterInfos.push_back(record);
  }
  for (const char* probe : {"ReflactProb_PartlyCloudy", "ReflactProb_Cloudy", "ReflactProb_Sunny"})
    weather->ReflactProbObj.push_back(control->find_child(probe));
  weather->SunRotateGameObj = p.sun;
  weather->CubeSkyControlObj = p.sky_control;
  if (p.player) weather->RainPosInst = p.player->find_descendant("RainPosInst");
  weather->matrialsRaining = street_materials();
  for (size_t i = 0; i < weather->matrialsRaining.size(); ++i) {
    // The three gloss values repeat when there are more materials: the fourth gets 0.85 again.
    // They suit their surfaces only while street_materials keeps the order asphalt, pavement,
    // stone.
    const float g = kWetGloss[i % std::size(kWetGloss)];
    // Both lists gain one entry per material, so index i means the same material in all three.
    weather->TxtSpecularRainStr.push_back(engine::Texture::solid({g, g, g, 1}));
    weather->SetGlossMapScale.push_back(g);
  }
  weather->ResetTxtSpecularRainStr = engine::Texture::solid({0, 0, 0, 1});
}

}  // namespace content
