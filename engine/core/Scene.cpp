/*
 * Resolves scene names to builders, files and build indices, and creates components by name. A
 * scene name may have a builder, a file or both, but order_ lists it once, and its position there
 * is the build index.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"

namespace engine {

void SceneRegistry::add_builder(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
  // Registering a name again replaces its builder but keeps its index.
  if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
}

void SceneRegistry::add_file(const std::string& name, const std::string& path) {
  files_[name] = path;
  if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
}

bool SceneRegistry::has(const std::string& name) const {
  return builders_.count(name) || files_.count(name);
}

int SceneRegistry::build_index(const std::string& name) const {
  auto it = std::find(order_.begin(), order_.end(), name);
  return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

std::string SceneRegistry::name_at(int index) const {
  if (index < 0 || index >= static_cast<int>(order_.size())) return {};
  return order_[index];
}

const SceneBuilder* SceneRegistry::builder(const std::string& name) const {
  auto it = builders_.find(name);
  // Points into the map, so it stays valid when other scenes are added, and registering the same
  // name again changes the builder it points to.
  return it == builders_.end() ? nullptr : &it->second;
}

const std::string* SceneRegistry::file(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? nullptr : &it->second;
}

ComponentRegistry& ComponentRegistry::instance() {
  // Built on the first call, so it is ready even for callers that run during static
  // initialisation.
  static ComponentRegistry r;
  return r;
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) const {
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  return it->second();
}

}  // namespace engine
