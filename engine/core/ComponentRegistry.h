#pragma once
// Component types by name, so scene files and templates can create them.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static ComponentRegistry& instance();

  template <class T>
  void add() {
    factories_[T::static_type_name()] = [] { return std::make_unique<T>(); };
  }
  void add(const std::string& name, Factory f) { factories_[name] = std::move(f); }
  // Empty when the type is unknown.
  std::unique_ptr<Component> create(const std::string& name) const;
  bool has(const std::string& name) const { return factories_.count(name) != 0; }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace engine
