#pragma once
// The weather of a play: one of five weather records, picked at random or as
// the story level asks. Its sky, fog, ambient and sun colours go into the sun
// and the sky, its day reflection probe is shown, rain starts (a rain effect
// over the player and wet streets) when the record is rainy, and then the
// clock is started. It runs when the controller is created and whenever a
// level sets the weather.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace game {

class SunRotate_Cs;
class WaterInfos_Cs;

class waterRandomSetInfos_Cs : public engine::Behaviour {
  ENGINE_COMPONENT(waterRandomSetInfos_Cs)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using MaterialPtr = std::shared_ptr<engine::Material>;
  using TexturePtr = std::shared_ptr<engine::Texture>;
  // The weather a level asks for (the same values as the level's own field).
  enum class myEnum { RandomItem = 0, SuniItem, CuldItem, RainItem, NimAbr, NimAbr1 };

  // The record index of a requested weather: -1 for a random one, -2 for no such weather.
  static int weather_record_index(myEnum weather);
  // The weather that picks record `index` (0 to 4); RandomItem for any other index.
  static myEnum weather_of_record(int index);

  bool UseStoryMod = false;             // the story sets the weather: nothing happens at creation
  myEnum myEnum2 = myEnum::RandomItem;  // the weather asked for
  // 0 partly cloudy, 1 cloudy, 2 sunny, 3 partly cloudy (second look), 4 rainy.
  std::vector<ObjRef> WaterInfos;
  std::vector<ObjRef> ReflactProbObj;  // day probes: 0 partly cloudy, 1 cloudy and rain, 2 sunny
  ObjRef SunRotateGameObj;             // the sun (its light and clock)
  ObjRef CubeSkyControlObj;            // the sky's tint control
  ObjRef RainPosInst;                  // where the rain falls from, above the player
  std::string WaterName;               // run: the chosen record's name
  ObjRef GetRainObj;                   // run: the chosen record's rain effect template
  int RndWater = 0;                    // run: the chosen record
  bool Raining = false;                // run: rain is falling
  std::vector<MaterialPtr> matrialsRaining;    // the street materials that look wet in rain
  std::vector<TexturePtr> TxtSpecularRainStr;  // their wet gloss maps, pairwise
  std::vector<float> SetGlossMapScale;         // their wet gloss, pairwise
  TexturePtr ResetTxtSpecularRainStr;          // the dry gloss map
  ObjRef RainObj;                              // run: the rain falling now
  ObjRef DayProbe;                             // run: the day probe shown now

  // The set-up: chooses the record and applies it (nothing while UseStoryMod).
  void SetWaterInfos();
  // A level's weather: the story takes over and the set-up runs with `weather`.
  void SetLevelWeather(myEnum weather);
  // The chosen record, or null.
  WaterInfos_Cs* record() const;

  void on_create() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  bool choose_record();
  SunRotate_Cs* clock() const;
  void copy_into_sun(const WaterInfos_Cs& w);
  void copy_into_sky(const WaterInfos_Cs& w);
  void apply_look(const WaterInfos_Cs& w, float fog_density);
  void show_day_probe(int index);
  void start_rain();
  void stop_rain();
  void wet_materials();
  void dry_materials();
  engine::Random& draws();

  // The weather's own draws, from the run's seed: the weather picked leaves the rest of the
  // run's random choices as they were.
  engine::Random rng_;
  bool rng_seeded_ = false;
};

}  // namespace game
