#pragma once
// Base of everything attached to a scene object: engine parts (bodies,
// colliders, renderers, lights, sources) and the game's behaviours.
#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class World;

class Component {
 public:
  Component();
  // A copy takes the settings only: it belongs to no object until added.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& object() const { return *object_; }
  World& world() const;
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Attached to an object that is in the world, that object active in the hierarchy, and enabled.
  bool live() const { return live_; }
  bool attached() const { return attached_; }
  const std::shared_ptr<Lifetime>& lifetime() const { return life_; }

  virtual const char* type_name() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;
  // Tunable fields by name (scene files, templates, inspector).
  virtual void list_fields(FieldList&) {}

 protected:
  // Engine hooks for facilities; behaviours use the callbacks of Behaviour instead.
  virtual void on_attach() {}  // the object is now in the world
  virtual void on_detach() {}  // removed or destroyed, or the world ends
  virtual void on_live_changed(bool /*live*/) {}

 private:
  friend class SceneObject;
  friend class World;
  friend class Behaviour;
  void refresh_live();

  SceneObject* object_ = nullptr;
  std::shared_ptr<Lifetime> life_;
  bool enabled_ = true;
  bool attached_ = false;
  bool live_ = false;
  bool destroy_pending_ = false;
};

}  // namespace engine

// Put at the top of a component's class body: names the type and lets
// templates copy it (through its copy constructor).
#define ENGINE_COMPONENT(Type)                                  \
 public:                                                        \
  static constexpr const char* static_type_name() {             \
    return #Type;                                               \
  }                                                             \
  const char* type_name() const override {                      \
    return #Type;                                               \
  }                                                             \
  std::unique_ptr<::engine::Component> clone() const override { \
    return std::make_unique<Type>(*this);                       \
  }                                                             \
                                                                \
 public:
