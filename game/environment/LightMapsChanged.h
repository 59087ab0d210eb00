#pragma once
// A set of materials lit by one of a series of lightmaps, stepped to the next
// every half hour of the second clock (the last one stays).
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace game {

class LightMapsChanged : public engine::Behaviour {
  ENGINE_COMPONENT(LightMapsChanged)
 public:
  static constexpr int kLastIndex = 19;

  std::vector<std::shared_ptr<engine::Material>> Mtls;
  std::vector<std::shared_ptr<engine::Texture>> SMaps;  // at least 20 lightmaps
  int indexItemShadow = 0;                              // the lightmap in use

  void on_first_frame() override;
  void SetsMaps();  // the next lightmap
  void list_fields(engine::FieldList& f) override;

 private:
  void apply();
};

}  // namespace game
