#pragma once
// A ready-made humanoid: the bone tree under a character and a rigid-part
// figure on it (boxes and capsules drawn by a MeshRenderer on each bone, one
// sub-mesh and material per piece), so every person in the city is built the
// same way and differs only in its look.
#include "engine/core/Math.h"

namespace engine {

class SceneObject;
class Skeleton;

struct HumanoidLook {
  float height = 1.8f;  // metres from the soles to the crown
  float build = 1.0f;   // girth multiplier: 0.8 slim, 1 average, 1.3 heavy
  Color skin{0.86f, 0.67f, 0.52f};
  Color hair{0.12f, 0.08f, 0.05f};
  Color shirt{0.25f, 0.4f, 0.7f};
  Color trousers{0.2f, 0.2f, 0.26f};
  Color shoes{0.08f, 0.08f, 0.08f};
  bool cap = false;  // a peaked cap (officers, drivers) in `cap_color`
  Color cap_color{0.1f, 0.12f, 0.3f};
};

// Height of the hips' pivot above the soles, metres, for a figure `height` tall.
float humanoid_hips_height(float height);

// Builds the bone objects (named after HumanBone) under `character`, standing
// on the character's origin and facing its +z, puts the figure's parts on
// them and adds (or refills) the character's Skeleton with its rest pose.
Skeleton* build_humanoid(SceneObject* character, const HumanoidLook& look = {});

}  // namespace engine
