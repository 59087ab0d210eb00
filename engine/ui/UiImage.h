#pragma once
// A coloured rectangle, optionally showing a picture, optionally only partly
// filled (health bars, timers).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Texture;

enum class FillMethod { None, Horizontal, Vertical };

class UiImage : public Component {
  ENGINE_COMPONENT(UiImage)

  Color color{1, 1, 1, 1};          // multiplies the picture
  std::shared_ptr<Texture> sprite;  // null: plain colour
  std::string sprite_path;          // image file loaded when attached, if `sprite` is empty
  FillMethod fill_method = FillMethod::None;
  float fill_amount = 1;       // 0..1 of the rectangle shown, from the left or the bottom
  bool raycast_target = true;  // presses on the image stop here

  void list_fields(FieldList& fields) override;

 protected:
  void on_attach() override;
};

}  // namespace engine
