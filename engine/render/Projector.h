#pragma once
// Projects its material onto what lies ahead of it: drawn as a blended square
// facing back along its forward at `distance` metres (a blob shadow or a
// lamp's pool of light on the street).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Projector : public Component {
  ENGINE_COMPONENT(Projector)

  std::shared_ptr<Material> material;  // main colour and texture; null: nothing drawn
  float size = 2;                      // metres, side of the projected square
  float distance = 1;                  // metres along forward where it lands

  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;
};

}  // namespace engine
