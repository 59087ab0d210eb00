#pragma once
// An area's environment for reflections: while the camera is inside its box,
// shiny surfaces reflect its colour instead of the sky's.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ReflectionProbe : public Component {
  ENGINE_COMPONENT(ReflectionProbe)

  Vec3 size{20, 20, 20};              // metres, the box around the object
  Color color{0.5f, 0.5f, 0.55f, 1};  // what surfaces reflect inside it
  float intensity = 1;                // multiplier

  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;
};

}  // namespace engine
