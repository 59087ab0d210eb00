#pragma once
// How the city streams. "CitySens" holds everything that is seen from afar:
// the streets, every building's walls and front, their lit windows and signs,
// the lamps. Each city part ("City_Part_1" west, "City_Part_2" east) holds
// the close-up detail of its districts' buildings, which the main camera draws
// only within kDetailDrawDistance. The seams load a part before the camera
// comes that close to any of it and unload it only once the camera is well
// beyond, so a part's detail is never missing where it would be drawn.
#include <string>
#include <vector>

#include "content/city/CityLayout.h"

namespace content {

// Metres from the main camera, in every direction, within which a part's detail is drawn.
inline constexpr float kDetailDrawDistance = 150;
// Metres of slack: the camera trails the player by up to 8 m and a load lands a frame later.
inline constexpr float kSeamSlack = 20;

// One band of the city, across its whole depth (z), and what entering it asks for.
struct SeamBand {
  std::string name;
  float x0 = 0, x1 = 0;  // metres
  std::string load;      // part loaded on entering ("" for none)
  std::string unload;    // part unloaded on entering ("" for none)
};

// The x-range a part's buildings cover; `west` picks "City_Part_1".
void part_extent(const CityLayout& c, bool west, float& x0, float& x1);
// The bands from west to east: only the west part, both parts (two seams), only the east part.
std::vector<SeamBand> seam_bands(const CityLayout& c);

}  // namespace content
