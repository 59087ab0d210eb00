#pragma once
// The animator controllers of the city's people, one per kind of character,
// built from the shared humanoid clips and registered by name so templates,
// scene files and the game's code can find them:
//   "Player"        the player on foot, in cars and on motorbikes
//   "Pedestrian"    citizens, pooled drivers and taxi passengers (seated at the
//                   wheel, getting out, and every pedestrian move)
//   "Worker_Laboi"  the same with digging as work; "Worker_Jaro" with sweeping
//   "PoliceHuman"   officers, seated at first (they are created in car seats)
//   "Parastar"      nurses, seated at first
//   "Actor"         mission actors (also boarding and leaving cars)
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"

namespace content {

// The controller for `name` (one of the names above), built on first use and
// registered; null (logged) for an unknown name.
std::shared_ptr<engine::AnimatorController> person_controller(const std::string& name);

}  // namespace content
