#pragma once
// Car body damage on the car templates, the explosion behaviour on the
// explosion effect, and the crash sparks' timed removal.
#include <string>

#include "engine/core/World.h"

namespace content {

// A CarDamagedBones on the car root and a CarBoneDmgInfos on each bone that
// carries parts (as the car's CarRigData and CarBoneData describe them).
void attach_car_damage(engine::World& world, engine::SceneObject* root, const std::string& role);

// The explosion effect gets its Explosions; crash sparks remove themselves after their time.
void attach_damage_effect(engine::World& world, engine::SceneObject* root);

}  // namespace content
