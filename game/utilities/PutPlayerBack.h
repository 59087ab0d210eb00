#pragma once
// Putting the player back into the world after he has left it (fallen below
// it, got past its wall, sunk in the water): he, or the car he is driving
// with him in it, stands on the ground at `at` facing `facing` (a car a little
// ahead of the spot), at rest, and the camera comes along instead of sweeping
// across the city.
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace game {

// The player's root object (tag "Player"), or the vehicle he sits in when he is in one.
engine::SceneObject* player_carrier(engine::SceneObject* player);

void put_player_back(engine::World& world, engine::SceneObject* player, engine::Vec3 at,
                     engine::Quat facing);

}  // namespace game
