#pragma once
// Registers the scene object utilities and the breakable prop for scene files.
namespace game {
void register_utility_components();
}
