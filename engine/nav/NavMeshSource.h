#pragma once
// Marks the colliders of its object and of everything below it as the ground
// the navigation mesh is built from. When no source is live, every static
// collider of the loaded scenes counts.
#include "engine/core/Component.h"

namespace engine {

class NavMeshSource : public Component {
  ENGINE_COMPONENT(NavMeshSource)
};

}  // namespace engine
