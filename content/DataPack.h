#pragma once
// What the game's data is: the scenes and object templates that are generated
// when the game starts, and the data check that says whether all came out.
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class UiText;
}  // namespace engine

namespace game {
class ChakeObbFiles;
}

namespace content {

// Every scene the game loads: the menu, the play scene, the city's parts and the interiors.
std::vector<std::string> required_scenes();
// Every object template the game instantiates.
std::vector<std::string> required_templates();
// Puts the data check on `on`, writing its result to `text` (may be null); the menu runs it
// with SetStart.
game::ChakeObbFiles* attach_data_pack_check(engine::SceneObject* on, engine::UiText* text);

}  // namespace content
