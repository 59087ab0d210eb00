#pragma once
// A fingerprint of the world's state, bit-exact: every object's name, activity and local
// transform, and every rigid body's velocities, in creation order. Two runs with the same
// seed and input end with the same hash; any drift, however small, changes it.
#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace app {

uint64_t world_state_hash(const engine::World& world);
std::string hash_text(uint64_t hash);  // 16 hex digits

}  // namespace app
