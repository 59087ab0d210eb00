#pragma once
// The layers of the game world, their names, the masks the game's behaviours
// are given and which layers collide.
#include "engine/core/Layers.h"

namespace content {

namespace layer {
inline constexpr int Pickup = 0;  // weapon pickup triggers
inline constexpr int Player = 8;
inline constexpr int Vehicles = 9;
inline constexpr int Buildings = 10;
inline constexpr int Ground = 11;
inline constexpr int PathPoints =
    12;  // road and walk points: triggers seen by the play camera only
inline constexpr int CameraRig = 13;
inline constexpr int MapMarker = 14;  // tap targets of the map camera
inline constexpr int PartsOfCar = 15;
inline constexpr int BotPol = 16;       // the officer's baton volume
inline constexpr int Pedestrians = 17;  // walking pedestrians, officers and nurses
inline constexpr int Actors = 18;
inline constexpr int Props = 19;
inline constexpr int Water = 20;
inline constexpr int CityDetail = 21;  // close-up detail of the city parts, drawn only near
inline constexpr int Bodies = 27;      // knocked-down and dead bodies
}  // namespace layer

// Masks handed to the game's behaviours.
namespace masks {
engine::LayerMask of(std::initializer_list<int> layers);
engine::LayerMask ignore_click();       // camera taps
engine::LayerMask attack_punch();       // what a punch tap aims at
engine::LayerMask weapon_hit();         // what bullets hit
engine::LayerMask camera_collision();   // what hides the player from the camera
engine::LayerMask busy_door();          // what blocks a car door
engine::LayerMask car_damage_ignore();  // what never dents a car
engine::LayerMask people_hit();         // what a pedestrian's ray reports
// What cameras other than the play camera see: everything but the road and
// walk points and the map markers, so they never count a point as seen.
engine::LayerMask scenery();
// Footsteps compare a layer number with this value.
inline constexpr int kFootStepNotWorkLayer = layer::PathPoints;
}  // namespace masks

// Names the layers and fills the collision matrix.
void setup_layers(engine::Layers& layers);

}  // namespace content
