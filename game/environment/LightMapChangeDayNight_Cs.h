#pragma once
// Puts the city's baked light of the hour on its materials: the hour's detail
// textures by day, the night textures by night; the level-of-detail materials
// change between the day shader and the lightmapped night shader.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Shader;
}  // namespace engine

namespace game {

class SunRotate_Cs;

class LightMapChangeDayNight_Cs : public engine::Behaviour {
  ENGINE_COMPONENT(LightMapChangeDayNight_Cs)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  bool ActiveThis = true;                 // the switch works
  engine::Ref<SunRotate_Cs> GetSunRotSc;  // the sun
  std::shared_ptr<engine::Shader> ShaderDay, ShaderNight;
  std::vector<ObjRef> CityParts;  // each carries a LightMapChanging_Cs
  bool NightChangeEnd = false, DayChangeEnd = false;
  std::vector<std::shared_ptr<engine::Material>> LODMtls;
  float LastTime = -1;  // the sun's SumTimes when last applied

  void on_first_frame() override;
  void after_frame() override;
  void list_fields(engine::FieldList& f) override;

 private:
  void apply_day(const SunRotate_Cs& sun);
  void apply_night();
  void swap_shaders(const std::shared_ptr<engine::Shader>& from,
                    const std::shared_ptr<engine::Shader>& to);
};

}  // namespace game
