#pragma once
// The baked light of one city part: a detail texture for every hour (on the
// hour and past it) by day, a night texture and a night lightmap by night.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace game {

class LightMapChanging_Cs : public engine::Behaviour {
  ENGINE_COMPONENT(LightMapChanging_Cs)
 public:
  using TexturePtr = std::shared_ptr<engine::Texture>;

  std::vector<std::shared_ptr<engine::Material>> Mtls;     // the part's materials
  TexturePtr SMapsNight;                                   // night detail
  TexturePtr LightMapNight;                                // what the night shader lights with
  std::vector<TexturePtr> SMapsDayZeroMin, SMapsDay30Min;  // by hour 0-23
  engine::Color colorDay{1, 1, 1, 1}, colorNight{1, 1, 1, 1};

  void SetsMapsDay(int GetrHours, int GetMin);
  void SetsMapsNight();
  void list_fields(engine::FieldList& f) override;
};

}  // namespace game
