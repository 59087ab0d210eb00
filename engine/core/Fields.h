#pragma once
// A behaviour's tunable fields, listed once (name -> member). The list drives
// scene files, template copies (references inside a copied tree point to the
// copy) and the developer inspector.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// Resolves a reference written in a scene file ({"ref": "<id>"} or
// {"ref": "<id>", "component": "<Type>"}) to a lifetime; empty when unknown.
using RefResolver =
    std::function<std::shared_ptr<Lifetime>(const nlohmann::json& ref, bool wants_component)>;

struct Field {
  std::string name;
  // Reads the value from JSON; returns false (and leaves the member) on a type mismatch.
  std::function<bool(const nlohmann::json&, const RefResolver&)> read;
  std::function<nlohmann::json()> write;
  // Visits every reference the field holds (none for plain values).
  std::function<void(const std::function<void(RefBase&)>&)> visit_refs;
  // Reference fields to components: the type named ("" when any component or
  // behaviour will do) and the test of whether a component is one.
  std::string ref_type;
  std::function<bool(Component&)> accepts;
};

class FieldList {
 public:
  void add(std::string name, bool& v);
  void add(std::string name, int& v);
  void add(std::string name, float& v);
  void add(std::string name, double& v);
  void add(std::string name, std::string& v);
  void add(std::string name, Vec2& v);
  void add(std::string name, Vec3& v);
  void add(std::string name, Vec4& v);
  void add(std::string name, Color& v);
  void add(std::string name, Quat& v);  // written as Euler degrees
  void add(std::string name, std::vector<int>& v);
  void add(std::string name, std::vector<float>& v);
  void add(std::string name, std::vector<std::string>& v);
  void add(std::string name, std::vector<Vec3>& v);

  // A reference to a component is read only when it points at one of its type;
  // without a "component" name, the object's first component of that type.
  template <class T>
  void add(std::string name, Ref<T>& r) {
    add_ref(std::move(name), r, std::is_base_of_v<Component, T>, ref_type_name<T>(),
            accepts_of<T>());
  }
  template <class T>
  void add(std::string name, std::vector<Ref<T>>& list) {
    constexpr bool comp = std::is_base_of_v<Component, T>;
    Field f;
    f.name = std::move(name);
    f.ref_type = ref_type_name<T>();
    f.accepts = accepts_of<T>();
    f.read = [&list, accepts = f.accepts](const nlohmann::json& j, const RefResolver& resolve) {
      if (!j.is_array()) return false;
      list.clear();
      for (const auto& e : j) {
        Ref<T> r;
        if (!e.is_null() && resolve) r.set_lifetime(typed(resolve(e, comp), e, accepts));
        list.push_back(r);
      }
      return true;
    };
    f.write = [&list]() {
      nlohmann::json arr = nlohmann::json::array();
      for (auto& r : list) arr.push_back(write_ref(r));
      return arr;
    };
    f.visit_refs = [&list](const std::function<void(RefBase&)>& fn) {
      for (auto& r : list) fn(r);
    };
    fields_.push_back(std::move(f));
  }
  // An enum written as one of the given names.
  template <class E>
  void add_enum(std::string name, E& v, std::vector<std::pair<std::string, E>> names) {
    add_custom(
        std::move(name),
        [&v, names](const nlohmann::json& j) {
          if (!j.is_string()) return false;
          for (auto& [text, value] : names)
            if (j.get<std::string>() == text) {
              v = value;
              return true;
            }
          return false;
        },
        [&v, names]() -> nlohmann::json {
          for (auto& [text, value] : names)
            if (value == v) return text;
          return nullptr;
        });
  }
  // Any other type: give its own JSON conversions.
  void add_custom(std::string name, std::function<bool(const nlohmann::json&)> read,
                  std::function<nlohmann::json()> write);

  const std::vector<Field>& fields() const { return fields_; }
  const Field* find(std::string_view name) const;

  // How a reference is written: its target's path inside the scene or template.
  static nlohmann::json write_ref(const RefBase& r);

 private:
  template <class T>
  static std::string ref_type_name() {
    if constexpr (requires { T::static_type_name(); })
      return T::static_type_name();
    else
      return "";
  }
  template <class T>
  static std::function<bool(Component&)> accepts_of() {
    if constexpr (std::is_base_of_v<Component, T>)
      return [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; };
    else
      return {};
  }
  // The resolved component when the field accepts it, else (when the reference names no
  // component type) the first one on the same object that it accepts; empty otherwise.
  static std::shared_ptr<Lifetime> typed(std::shared_ptr<Lifetime> life, const nlohmann::json& ref,
                                         const std::function<bool(Component&)>& accepts);
  void add_ref(std::string name, RefBase& r, bool wants_component, std::string type,
               std::function<bool(Component&)> accepts);
  std::vector<Field> fields_;
};

}  // namespace engine
