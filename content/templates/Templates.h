#pragma once
// Object templates: every kind of vehicle, person, weapon, effect and prop the
// game creates at run time, built once per world.
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace content {

// Template names by family, in the order they are built.
std::vector<std::string> car_template_names();
std::vector<std::string> person_template_names();
std::vector<std::string> item_template_names();
std::vector<std::string> story_template_names();

void build_car_templates(engine::World& world);
void build_person_templates(engine::World& world);
void build_item_templates(engine::World& world);
// Level set-ups of the story (the intro film).
void build_story_templates(engine::World& world);

}  // namespace content
