#pragma once
// JSON scene files and template files share one schema:
//
// { "scene": "Name",                       (or "templates": [ object, ... ])
//   "objects": [ {
//       "name": "Lamp", "id": "lamp1",      id: optional, for references
//       "tag": "Untagged", "layer": 0, "active": true,
//       "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//       "components": [ { "type": "Light", "enabled": true, "fields": { "range": 10 } } ],
//       "children": [ object, ... ] } ] }
//
// A reference field is {"ref": "<id>"} for an object or
// {"ref": "<id>", "component": "<Type>"} for a component; null is empty.
// Local transforms are relative to the parent.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class World;
class SceneObject;
struct Scene;

struct SceneFileResult {
  bool ok = false;
  std::string error;  // "<source>: <where>: <what>" when not ok
  std::vector<SceneObject*> roots;
  std::vector<std::string> warnings;  // problems that were skipped (unknown component, bad field)
};

// Reads objects into `scene` (or into the template store when `as_templates`).
// Never throws; a broken file creates nothing and says what and where.
SceneFileResult load_scene_text(World& world, const std::string& text, const std::string& source,
                                Scene* scene, bool as_templates = false);
SceneFileResult load_scene_file(World& world, const std::string& path, Scene* scene,
                                bool as_templates = false);

// Writes objects (and their descendants) in the same schema.
nlohmann::json save_objects(const std::vector<SceneObject*>& roots, const std::string& scene_name);

}  // namespace engine
