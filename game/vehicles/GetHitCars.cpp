/*
 * Turns a car entering the trigger into a push on this piece. The car's driving model supplies the
 * speed, which is checked against the minimum, then turned into a capped distance. Each push adds
 * to the last, until the depth limit disables the component; Reset undoes both.
 */
#include "game/vehicles/GetHitCars.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/vehicles/CarController.h"

namespace game {

void GetHitCars::on_first_frame() {
  // A second run would record a pushed-in position as the start that Reset returns to.
  if (started_) return;
  started_ = true;
  GetFristPos = object().local_position();
}

// The car's own driving model if it carries one, else the player's, while he drives this car.
const CarController* GetHitCars::driving_model_of(const engine::SceneObject& car) const {
  if (auto* own = car.get_component_in_parent<CarController>()) return own;
  engine::SceneObject* cars = world().find_with_tag("CarsController");
  auto* model = cars ? cars->get_component<CarController>() : nullptr;
  if (!model || !model->enabled() || !model->DriverCar) return nullptr;
  // The tagged collider may sit on the driven car itself or on anything below it.
  return car.is_child_of(model->DriverCar.get()) || &car == model->DriverCar.get() ? model
                                                                                   : nullptr;
}

void GetHitCars::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other) return;
  const engine::SceneObject& car = e.other->object();
  if (!car.compare_tag("Car")) return;
  const CarController* model = driving_model_of(car);
  if (!model) return;
  GetCarSpeed = model->ShowSpeed;
  if (NeedHitPower >= GetCarSpeed) return;
  // Tested before the push, so the last push can carry the piece past MaxDamaged; the next fast
  // enough hit then disables it.
  if (object().local_position().z <= MaxDamaged) {
    set_enabled(false);  // gone in as far as it goes
    return;
  }
  // Integer division gives whole steps: 89 km/h pushes 0.2 m, 90 gives 1.2 m, and 180 gives 2.2 m,
  // which the default cap cuts to 1.2.
  HitPower = 0.2f + static_cast<float>(GetCarSpeed / kSpeedStep);
  object().translate({0, std::min(HitPower, MaxHitPower), 0});
}

void GetHitCars::Reset() {
  object().set_local_position(GetFristPos);
  set_enabled(true);
}

void GetHitCars::list_fields(engine::FieldList& f) {
  f.add("NeedHitPower", NeedHitPower);
  f.add("GetCarSpeed", GetCarSpeed);
  f.add("MaxDamaged", MaxDamaged);
  f.add("HitPower", HitPower);
  f.add("MaxHitPower", MaxHitPower);
  f.add("GetFristPos", GetFristPos);
}

void GetHitCars::list_methods(engine::MethodList& m) {
  m.add("Reset", [this] { Reset(); });
}

}  // namespace game
