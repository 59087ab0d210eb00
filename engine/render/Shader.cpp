/*
 * Keeps one process-wide table of shaders, filled with the built-in programs on first use.
 * Lookups, alias registration and listing take the same mutex, so they may come from different
 * threads. An alias gets a Shader of its own that copies the target's program, so an alias of an
 * alias still leads straight to a program.
 */
#include "engine/render/Shader.h"

#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::string> order;
  // std::less<> lets find() take a string_view without building a string first.
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> by_name;

  Registry() {
    const std::pair<const char*, ShaderProgram> programs[] = {
        {"lit", ShaderProgram::Lit},
        {"unlit", ShaderProgram::Unlit},
        {"emissive", ShaderProgram::Emissive},
        {"lightmapped", ShaderProgram::Lightmapped},
        {"transparent", ShaderProgram::Transparent},
        {"sky", ShaderProgram::Sky},
    };
    for (auto& [name, program] : programs) {
      by_name[name] = std::make_shared<Shader>(name, program);
      order.push_back(name);
    }
  }
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

std::shared_ptr<Shader> find_shader(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.by_name.find(name);
  if (it != r.by_name.end()) return it->second;
  log::warn("shader: no shader named '" + std::string(name) + "'");
  return nullptr;
}

bool register_shader_alias(const std::string& alias, std::string_view program_name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.by_name.find(program_name);
  if (it == r.by_name.end()) {
    log::error("shader: cannot alias '" + alias + "' to unknown shader '" +
               std::string(program_name) + "'");
    return false;
  }
  ShaderProgram program = it->second->program();
  // Registering an alias again keeps its old place in the list but swaps in a new Shader; holders
  // of the earlier pointer keep the earlier one.
  if (!r.by_name.count(alias)) r.order.push_back(alias);
  r.by_name[alias] = std::make_shared<Shader>(alias, program);
  return true;
}

std::vector<std::string> shader_names() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.order;
}

}  // namespace engine
