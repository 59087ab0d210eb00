#pragma once
// Base of everything attached to a scene object: engine parts (bodies,
// colliders, renderers, lights, sources) and the game's behaviours.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Fields.h"
#include "engine/core/InputCheck.h"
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
  // For engine facilities at their boundary: true when `ok`; otherwise the value
  // is refused and this component logs its first refusal (InputCheck.h).
  bool accept_input(bool ok, const char* setter) { return ok || refuse_input(setter); }
  // For public fields read at each step: a finite `value` becomes the last good one,
  // a non-finite one is put back to it (and refused as above).
  template <class T>
  void keep_finite(T& value, T& last_good, const char* field) {
    if (accept_input(is_finite(value), field))
      last_good = value;
    else
      value = last_good;
  }

 private:
  friend class SceneObject;
  friend class World;
  friend class Behaviour;
  template <class T>
  friend T* component_cast(Component* c);
  void refresh_live();
  bool refuse_input(const char* setter);  // false, after counting and maybe logging
  // Records the exact type for component_cast; done when the component joins an object.
  void note_type();

  SceneObject* object_ = nullptr;
  std::shared_ptr<Lifetime> life_;
  bool enabled_ = true;
  bool attached_ = false;
  bool live_ = false;
  bool destroy_pending_ = false;
  // The exact type as last noted, and its dense index (see component_cast).
  const std::type_info* type_key_ = nullptr;
  uint32_t type_index_ = 0;
  InputCheck input_check_;  // a copy starts with its own
};

namespace component_detail {
// Exact types beyond this many are cast the slow way.
inline constexpr uint32_t kCachedTypes = 512;
// A dense index per exact type (the first seen is 0).
uint32_t type_index(const std::type_info& type);
// Per target type T and exact type index: 0 not asked yet, 1 is a T, -1 is not.
template <class T>
inline std::atomic<int8_t> is_a[kCachedTypes];
}  // namespace component_detail

// The same answer as dynamic_cast<T*>(c), base classes included, without
// comparing type names on every call: whether an exact type is a T is worked
// out once (with dynamic_cast) and remembered. Objects look their components
// up by type many times a frame, and most of those lookups miss.
template <class T>
T* component_cast(Component* c) {
  if (!c) return nullptr;
  // The exact type now (it differs from the noted one only while a component is being torn down).
  const std::type_info* exact = &typeid(*c);
  if (exact != c->type_key_ || c->type_index_ >= component_detail::kCachedTypes)
    return dynamic_cast<T*>(c);
  std::atomic<int8_t>& known = component_detail::is_a<T>[c->type_index_];
  int8_t verdict = known.load(std::memory_order_relaxed);
  if (verdict == 0) {
    T* t = dynamic_cast<T*>(c);
    known.store(t ? 1 : -1, std::memory_order_relaxed);
    return t;
  }
  if (verdict < 0) return nullptr;
  if constexpr (requires(Component * p) { static_cast<T*>(p); })
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);  // a virtual or non-component base: let the runtime find it
}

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
