#pragma once
// What the physics facility tells behaviours about touching colliders.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

// One point of a contact, in world space.
struct ContactPoint {
  Vec3 point;        // metres, world position midway between the two surfaces
  Vec3 normal;       // unit, points from the other collider towards the receiving one
  float separation;  // metres; negative while the two overlap
};

// Delivered to the receiving side's behaviours on contact begin, stay and end.
struct Contact {
  Collider* collider = nullptr;       // the other collider
  SceneObject* object = nullptr;      // the other collider's object
  RigidBody* body = nullptr;          // the other collider's body (may be empty)
  SceneObject* root = nullptr;        // the top of the other collider's hierarchy
  Collider* self_collider = nullptr;  // the receiving side's own collider
  // m/s: the other body's velocity minus the receiving body's, at the contact, as they
  // were just before the step that made the contact (kinematic bodies count with the
  // velocity of their movement; a static collider counts as still).
  Vec3 relative_velocity{0, 0, 0};
  std::vector<ContactPoint> contacts;  // empty on contact end
};

// Delivered on trigger enter, stay and exit.
struct TriggerEvent {
  Collider* other = nullptr;          // the collider that entered or left
  Collider* self_collider = nullptr;  // the receiving side's own collider
};

// Delivered to the behaviours on a character controller's object, once per collider
// touched during one move.
struct ControllerHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  RigidBody* body = nullptr;  // the touched collider's body, if any
  Vec3 point;                 // metres, world
  Vec3 normal;                // unit, the touched surface's normal
  Vec3 move_direction;        // unit, the direction of the move that touched it
  float move_length = 0;      // metres the whole move asked for
};

}  // namespace engine
