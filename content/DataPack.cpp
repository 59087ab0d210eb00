/*
 * Gathers the names of the scenes and templates the game needs and hands both lists to a check
 * component, which can then compare them with what was generated.
 */
#include "content/DataPack.h"

#include "content/city/WorldLimits.h"
#include "content/templates/Templates.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"
#include "game/frontend/ChakeObbFiles.h"

namespace content {

std::vector<std::string> required_scenes() {
  std::vector<std::string> scenes = {"MainMenu", "LightAndPlayerSens", "CitySens", "City_Part_1",
                                     "City_Part_2"};
  for (const char* interior : kInteriors) scenes.push_back(interior);
  return scenes;
}

std::vector<std::string> required_templates() {
  std::vector<std::string> names;
  // The braces deduce one list of function pointers, so a new family must have the same signature
  // as these four.
  for (auto family :
       {car_template_names, person_template_names, item_template_names, story_template_names})
    for (std::string& n : family()) names.push_back(std::move(n));
  return names;
}

game::ChakeObbFiles* attach_data_pack_check(engine::SceneObject* on, engine::UiText* text) {
  // Without an object nothing is attached, and the caller gets null back.
  if (!on) return nullptr;
  auto* check = on->add_component<game::ChakeObbFiles>();
  check->TxtGetObb = text;
  check->RequiredScenes = required_scenes();
  check->RequiredTemplates = required_templates();
  return check;
}

}  // namespace content
