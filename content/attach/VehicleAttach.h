#pragma once
// The car record on every car template, its handling figures, and the one
// driving model on the cars object with the driving panel's buttons.
#include <string>

#include "content/attach/Attach.h"
#include "engine/core/World.h"

namespace content {

// Handling of one car model: what its record hands to the driving model.
struct CarHandling {
  int differential = 0;       // 0 rear, 1 front, 2 all-wheel drive
  float max_torque = 2000;    // N·m per driven wheel
  int top_speed = 200;        // km/h
  float steer_limit = 20;     // degrees at low speed
  float brake_torque = 6000;  // N·m, base brake torque
  float grip = 1;             // tyre grip factor (forward and sideways curves)
  float power = 100;          // kW, the engine's most, shared by the driven wheels
};

// The handling a car template gets, by its name and role.
CarHandling car_handling(const std::string& template_name, const std::string& role);

// Puts a CarsInfoController with doors, hinges, seats, walk-around points,
// drive layout, torques, top speed and sounds on a car template built by
// build_car_templates (its CarRigData says where the parts are).
void attach_car_record(engine::World& world, engine::SceneObject* root, const std::string& role);

// The CarController on the cars object, and the driving panel's buttons bound to it.
void attach_cars_controller(engine::World& world, const PlaySceneParts& parts);

}  // namespace content
