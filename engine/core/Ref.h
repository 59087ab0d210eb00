#pragma once
// Weak handles to scene objects and components. A handle to something that
// has been destroyed reads as empty.
#include <memory>
#include <type_traits>

namespace engine {

class SceneObject;
class Component;

// Shared by an object or component and every handle to it.
struct Lifetime {
  SceneObject* object = nullptr;
  Component* component = nullptr;
  bool alive = true;
};

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(std::shared_ptr<Lifetime> life) : life_(std::move(life)) {}
  bool alive() const { return life_ && life_->alive; }
  const std::shared_ptr<Lifetime>& lifetime() const { return life_; }
  void set_lifetime(std::shared_ptr<Lifetime> life) { life_ = std::move(life); }
  void reset() { life_.reset(); }
  // Same target (both empty counts as the same).
  bool same_as(const RefBase& o) const { return target() == o.target(); }

 protected:
  const void* target() const {
    if (!alive()) return nullptr;
    return life_->component ? static_cast<const void*>(life_->component)
                            : static_cast<const void*>(life_->object);
  }
  std::shared_ptr<Lifetime> life_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: handles convert from pointers freely
    if (!target) return;
    // Through the base, so a component's own member of that name (a particle
    // system's `lifetime` of its particles) does not hide it. Component is
    // named through T so that it is looked up where T is complete.
    using AsComponent = std::conditional_t<sizeof(T) != 0, Component, T>;
    if constexpr (std::is_base_of_v<Component, T>)
      life_ = static_cast<const AsComponent*>(target)->lifetime();
    else
      life_ = target->lifetime();
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : RefBase(o.lifetime()) {}

  T* get() const {
    if (!alive()) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(life_->component);
    } else {
      return life_->object;
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

}  // namespace engine
