#pragma once
// Fades and locks a UI object and everything under it.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
  ENGINE_COMPONENT(CanvasGroup)

  float alpha = 1;              // 0..1, multiplies the opacity of everything below
  bool interactable = true;     // false: controls below take no presses
  bool blocks_raycasts = true;  // false: presses pass through to what is under

  void list_fields(FieldList& fields) override;
};

}  // namespace engine
