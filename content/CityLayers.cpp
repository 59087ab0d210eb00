#include "content/CityLayers.h"

namespace content {

namespace masks {
engine::LayerMask of(std::initializer_list<int> layers) {
  uint32_t bits = 0;
  for (int l : layers) bits |= 1u << l;
  return engine::LayerMask(bits);
}
engine::LayerMask ignore_click() {
  return of({layer::Vehicles});
}
engine::LayerMask attack_punch() {
  return of({layer::Pedestrians, layer::Actors});
}
engine::LayerMask weapon_hit() {
  return of({layer::Pickup, layer::Vehicles, layer::Buildings, layer::Ground, layer::Pedestrians,
             layer::Actors, layer::Props, layer::Player});
}
engine::LayerMask camera_collision() {
  return of({layer::Buildings, layer::Ground});
}
engine::LayerMask busy_door() {
  return of({layer::Vehicles, layer::Buildings, layer::Props});
}
engine::LayerMask car_damage_ignore() {
  // The street under it too: a body that scrapes the road in a slide is not crashing. Street
  // furniture gives way or breaks: it costs the car speed, not its body (a sign struck at
  // 80 km/h would otherwise take half the car's health).
  return of({layer::Ground, layer::PathPoints, layer::CameraRig, layer::Pedestrians, layer::Bodies,
             layer::PartsOfCar, layer::Props});
}
engine::LayerMask people_hit() {
  return of({layer::Vehicles, layer::Props});
}
engine::LayerMask scenery() {
  return engine::LayerMask::all().without(layer::PathPoints).without(layer::MapMarker);
}
}  // namespace masks

void setup_layers(engine::Layers& layers) {
  layers.set_name(layer::Player, "Player");
  layers.set_name(layer::Vehicles, "Vehicles");
  layers.set_name(layer::Buildings, "Buildings");
  layers.set_name(layer::Ground, "Ground");
  layers.set_name(layer::PathPoints, "PathPoints");
  layers.set_name(layer::CameraRig, "CameraRig");
  layers.set_name(layer::MapMarker, "MapMarker");
  layers.set_name(layer::PartsOfCar, "PartsOfCar");
  layers.set_name(layer::BotPol, "Bot_Pol");
  layers.set_name(layer::Pedestrians, "Pedestrians");
  layers.set_name(layer::Actors, "Actors");
  layers.set_name(layer::Props, "Props");
  layers.set_name(layer::Water, "WaterVolume");
  layers.set_name(layer::CityDetail, "CityDetail");
  layers.set_name(layer::Bodies, "Bodies");
  // Points catch only players, vehicles, pedestrians and actors.
  for (int other = 0; other < engine::Layers::kCount; ++other) {
    bool keep = other == layer::Player || other == layer::Vehicles || other == layer::Pedestrians ||
                other == layer::Actors;
    layers.set_collides(layer::PathPoints, other, keep);
    // Map markers are tap targets only.
    layers.set_collides(layer::MapMarker, other, false);
  }
}

}  // namespace content
