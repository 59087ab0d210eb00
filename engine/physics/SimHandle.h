#pragma once
// A component's link to its state inside the physics facility. Copies of the
// component (templates, instantiate) start unlinked, so no simulation object is
// ever shared between two components.
namespace engine {

template <class T>
class SimHandle {
 public:
  SimHandle() = default;
  SimHandle(const SimHandle&) {}
  SimHandle& operator=(const SimHandle&) { return *this; }
  T* get() const { return ptr_; }
  void set(T* p) { ptr_ = p; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

namespace physics_internal {
struct ColliderRec;
struct BodyRec;
struct JointRec;
struct Impl;
}  // namespace physics_internal

}  // namespace engine
