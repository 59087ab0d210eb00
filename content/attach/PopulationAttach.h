#pragma once
// The city population joins the content here: the manager on the population
// object, the road and walk point behaviours on the graphs, the traffic AI and
// its driver seat on the traffic templates, the pedestrian AI and its animator
// on the pedestrian templates.
//
// A pedestrian's bone bodies (its rig's ragdoll bones) start switched off: a
// walking figure does not need them in the simulation. Whatever makes the
// figure fall limp switches each bone's RigidBody on before making it dynamic.
#include <string>

#include "content/attach/Attach.h"

namespace content {

void attach_population_play_scene(engine::World& world, const PlaySceneParts& parts);
void attach_population_car(engine::World& world, engine::SceneObject* root,
                           const std::string& role);
void attach_population_person(engine::World& world, engine::SceneObject* root,
                              const std::string& kind);

// The animator controller every city pedestrian plays (also seated at the wheel).
inline constexpr const char* kPedestrianController = "Pedestrian";

}  // namespace content
