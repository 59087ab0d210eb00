#pragma once
// Scenes: named sets of objects built by a registered builder or read from a
// JSON scene file, loaded single or additive, asynchronously.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;
struct Scene;

using SceneBuilder = std::function<void(World&, Scene&)>;

enum class LoadMode { Single, Additive };

struct Scene {
  std::string name;
  int handle = 0;        // unique per load
  int build_index = -1;  // position in the registry's build list, -1 if unlisted
  bool loaded = false;   // finished loading
};

// An asynchronous load or unload; poll it each frame.
struct SceneOperation {
  std::string scene;
  float progress = 0;  // 0 .. 0.9 while loading, 1 when done
  bool done = false;
  bool failed = false;  // the scene is unknown or its file could not be read
};
using SceneOp = std::shared_ptr<SceneOperation>;

class SceneRegistry {
 public:
  // Registers a builder; the build list order is registration order.
  void add_builder(const std::string& name, SceneBuilder builder);
  // Registers a JSON scene file under a scene name.
  void add_file(const std::string& name, const std::string& path);
  bool has(const std::string& name) const;
  int build_index(const std::string& name) const;
  // Name at a build index, empty if none.
  std::string name_at(int build_index) const;
  int count() const { return static_cast<int>(order_.size()); }

  const SceneBuilder* builder(const std::string& name) const;
  const std::string* file(const std::string& name) const;

 private:
  std::map<std::string, SceneBuilder> builders_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> order_;
};

}  // namespace engine
