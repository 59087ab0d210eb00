#pragma once
// The limits of the world the game is played in, in one place: the city with
// its land inside the boundary wall, and the interiors built far east of it.
// The content builds the wall, the ground and the recovery volumes from these
// numbers; anything that stands on the ground and is found outside them (or
// below the floor) has fallen out of the world.
#include "engine/core/Math.h"

namespace game::world_bounds {

struct Box {
  float min_x, max_x;  // metres
  float min_y, max_y;  // metres: the world floor and the sky limit
  float min_z, max_z;  // metres
  constexpr bool contains(engine::Vec3 p) const {
    return p.x >= min_x && p.x <= max_x && p.y >= min_y && p.y <= max_y && p.z >= min_z &&
           p.z <= max_z;
  }
};

// Metres: nothing that stands on the ground is ever lower (the canal bed is at -18).
inline constexpr float kFloorY = -30;
// Metres: the highest a thing in the world may be (map markers hang at 150).
inline constexpr float kCeilingY = 400;

// The city inside its boundary wall: the street grid spans 0..480 on x and z,
// the canal and its south bank lie south of z = 0.
inline constexpr Box kCity{-40, 520, kFloorY, kCeilingY, -120, 520};

// The interiors, built round x = 5000 so that they never overlap the city.
inline constexpr Box kInteriors{4950, 5050, kFloorY, kCeilingY, -50, 250};

// Metres beyond the boundary wall that the land is drawn, and solid, to the horizon.
inline constexpr float kLandReach = 700;

// Metres the boundary wall stands above the ground, and its thickness.
inline constexpr float kWallHeight = 3;
inline constexpr float kWallThickness = 2;

// Inside the world: in the city or in an interior.
constexpr bool inside(engine::Vec3 p) {
  return kCity.contains(p) || kInteriors.contains(p);
}

}  // namespace game::world_bounds
