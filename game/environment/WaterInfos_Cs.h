#pragma once
// One weather: the sky box, the fog and ambient colours of each part of the
// day, the sun's daytime colour and strength, and the rain effect when it
// rains. The weather controller copies it into the sun and the sky.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
}

namespace game {

class WaterInfos_Cs : public engine::Behaviour {
  ENGINE_COMPONENT(WaterInfos_Cs)
 public:
  using Color = engine::Color;

  std::string NameWater;  // "Culd", "Suni", "NimAbr", "CuldRain" or another look
  std::shared_ptr<engine::Material> CubeSky;  // the sky box of this weather
  Color AfternoFogColor{0.85f, 0.62f, 0.45f, 1};
  Color NightFogColor{0.05f, 0.06f, 0.1f, 1};
  Color DayFogColor{0.7f, 0.76f, 0.82f, 1};
  Color ambientSkyColorAmAn{0.6f, 0.5f, 0.45f, 1};     // ambient light in the afternoon
  Color ambientSkyColorNighte{0.12f, 0.13f, 0.2f, 1};  // ambient light at night
  Color ambientSkyColorDay{0.58f, 0.58f, 0.62f, 1};
  Color LightDayColor{1, 0.96f, 0.88f, 1};  // the sun's colour by day
  Color skyDayColor{1, 1, 1, 1};            // sky box tints by part of the day
  Color skyNightColor{0.08f, 0.1f, 0.2f, 1};
  Color skyAfternonColor{1, 0.7f, 0.5f, 1};
  float DayLightIntemsity = 1;    // the sun's strength by day
  float MinFogDistance = 0.002f;  // fog density is drawn from this range, per metre
  float MaxFogDistance = 0.002f;
  engine::Ref<engine::SceneObject>
      ReflactProbObj;  // this look's probe (the controller's list decides)
  engine::Ref<engine::SceneObject> RainPartical;  // rain effect template; empty when dry

  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
