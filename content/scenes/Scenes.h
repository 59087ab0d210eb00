#pragma once
// The scene builders, registered by name.
#include <memory>
#include <vector>

#include "content/city/CityData.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace content {

// Scene names, in build order.
inline constexpr const char* kSceneNames[] = {"MainMenu",     "LightAndPlayerSens", "CitySens",
                                              "City_Part_1",  "City_Part_2",        "Int_Garage",
                                              "L03_Warehouse"};

void build_main_menu(engine::World& world);
void build_play_scene(engine::World& world, const CityData& city);
void build_city_scene(engine::World& world, const CityData& city);
// `west` true: "City_Part_1", the west districts; else "City_Part_2".
void build_city_part(engine::World& world, const CityData& city, bool west);
void build_interior(engine::World& world, const std::string& name);
// The materials of the streets, pavements and quays (they look wet in rain).
std::vector<std::shared_ptr<engine::Material>> street_materials();

}  // namespace content
