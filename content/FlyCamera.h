#pragma once
// A free camera for looking round the city: W/S/A/D (or the arrows) move along
// the view, Q/E go down and up, Shift moves faster and dragging the pointer
// turns the view. In headless runs the input script drives it the same way.
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

namespace content {

class FlyCamera : public engine::Behaviour {
  ENGINE_COMPONENT(FlyCamera)
  float speed = 20;       // metres per second
  float fast_factor = 4;  // speed multiplier while Shift is held
  float turn_rate = 90;   // degrees of turn per unit of pointer axis
  float min_height = 1;   // metres: the camera never goes below the street

  void on_frame() override;
  void list_fields(engine::FieldList& f) override {
    f.add("speed", speed);
    f.add("fast_factor", fast_factor);
    f.add("turn_rate", turn_rate);
    f.add("min_height", min_height);
  }

 private:
  float yaw_ = 0, pitch_ = 20;  // degrees
  bool aimed_ = false;
};

// Puts a fly camera over the loaded city, tagged "MainCamera", and returns it.
// `position` and `look_at` in metres; the default looks over the city from
// above the canal. When the city is loaded without the play scene (a look
// round it), both districts are loaded too and a daylight sun is added.
engine::SceneObject* add_fly_camera(engine::World& world, engine::Vec3 position = {430, 55, -120},
                                    engine::Vec3 look_at = {220, 0, 200});

// The two views the look round starts from.
enum class FlyView {
  Above,   // over the canal, looking across the whole city
  Street,  // at eye height on a sidewalk, looking down a street to the harbour
};
engine::SceneObject* add_fly_camera(engine::World& world, FlyView view);

}  // namespace content
