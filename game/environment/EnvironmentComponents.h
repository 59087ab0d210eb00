#pragma once
namespace game {
// The clock, the sky and the city's lights.
void register_environment_components();
}  // namespace game
