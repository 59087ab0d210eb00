#pragma once
// What shots and crashes do to the things they hit: tyres that burst, scenery
// pieces that cars push in, the sparks and blood a shot leaves, and the
// physical bullet.
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace content {

// A tyre on each wheel of a car template (its CarRigData names the wheels).
void attach_tyres(engine::SceneObject* root);
// The hit effect behaviour on a spark or blood template (its EffectData says which).
void attach_hit_effect(engine::SceneObject* root);
// The bullet behaviour on a physical bullet template.
void attach_bullet(engine::World& world, engine::SceneObject* root);
// A scenery piece that cars push in, `travel` metres at most.
void attach_pushed_by_cars(engine::SceneObject* piece, float travel);

}  // namespace content
