#pragma once
// A generated car's body made skinned over its deformation bones, so moving a
// bone dents the body round it: each vertex follows the few bones nearest to
// where it was built, less and less out to a falloff radius, and the car
// itself holds the rest of it still. Panels are cut finer first so a dent has
// vertices to bend; an undented car still draws its plain boxes.
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {
class MeshRenderer;
}

namespace content {

struct CarSkinShape {
  float falloff = 0.9f;      // metres: a bone moves nothing farther than this from it
  float max_edge = 0.3f;     // metres: panels are cut into triangles with no longer side
  int bones_per_vertex = 3;  // the nearest that pull a vertex (the car holds the fourth share)
};

// The deformation bones of `car`: its descendants named "DmgBone" followed by
// an index ("DmgBone.0", "DmgBone_3"), in the order of their indices.
std::vector<engine::SceneObject*> damage_bones(engine::SceneObject* car);

// Skins every body renderer of `car` (body, cabin, roof, lamps, door panels,
// beacons; not the wheels, which spin) to `bones` as they stand now. Bones are
// measured in the car's space, so a door that swings keeps its dent. Returns
// the renderers skinned; 0, with an error naming the car, when there are more
// bones than a skin may hold or a bone is missing.
int skin_car_body(engine::SceneObject* car, const std::vector<engine::SceneObject*>& bones,
                  const CarSkinShape& shape = {});

}  // namespace content
