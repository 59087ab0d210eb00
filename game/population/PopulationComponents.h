#pragma once
// Makes the city population's behaviours known to scene files and templates.
namespace game {

void register_population_components();

}  // namespace game
