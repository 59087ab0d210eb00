#pragma once
// The solid world under and round the city, as plain rectangles: the paved
// city plate, the land out to the horizon (the canal left open), the boundary
// wall and the canal's parapets. The city logic makes them solid, the city
// scene draws them, so what is drawn is what can be stood on.
#include <string>
#include <vector>

#include "content/city/CityLayout.h"

namespace content {

// A box standing on the ground or lying as the ground, in world metres.
struct GroundBox {
  std::string name;
  float x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // footprint
  float bottom = 0, top = 0;             // heights
  Vec3 centre() const { return {(x0 + x1) * 0.5f, (bottom + top) * 0.5f, (z0 + z1) * 0.5f}; }
  Vec3 size() const { return {x1 - x0, top - bottom, z1 - z0}; }
};

// Metres: the top of the land round the city, a kerb below the paved plate at 0.
inline constexpr float kLandTop = -0.2f;
// Metres the ground boxes reach down (deeper than the canal bed).
inline constexpr float kGroundDepth = 22;
// Metres: the parapets round the canal, high enough that no car rolls over them.
inline constexpr float kParapetHeight = 1.2f;
inline constexpr float kParapetThickness = 0.4f;

// The paved plate of the streets and the quay, and the street over the south bank.
std::vector<GroundBox> paved_ground(const CityLayout& c);
// The land inside the boundary wall and beyond it, out to the horizon; none over the canal.
std::vector<GroundBox> land_ground(const CityLayout& c);
// The four sides of the boundary wall, standing on the world's bounds.
std::vector<GroundBox> boundary_wall(const CityLayout& c);
// The parapets along every edge of the canal, open only where the bridge crosses and at
// the slipway.
std::vector<GroundBox> canal_parapets(const CityLayout& c);
// The canal's bed, solid, at its floor.
GroundBox canal_bed(const CityLayout& c);

}  // namespace content
