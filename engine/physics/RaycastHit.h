#pragma once
// The answer to a ray, line or sphere cast.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's object
  RigidBody* body = nullptr;      // the collider's body, if any
  Vec3 point{0, 0, 0};            // metres, world; for a sphere cast, the touched point
  Vec3 normal{0, 1, 0};           // unit, the surface normal at the hit
  float distance = 0;             // metres from the origin along the cast direction
};

}  // namespace engine
