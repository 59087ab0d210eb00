#pragma once
// A named object in a scene: tag, layer, activation, a place in the
// hierarchy, a transform, and its components in order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/InputCheck.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class World;
struct Scene;
class Behaviour;

enum class Space { Self, World };

class alignas(64) SceneObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return *world_; }
  Scene* scene() const { return scene_; }
  const std::shared_ptr<Lifetime>& lifetime() const { return life_; }
  // Part of a template tree: outside every scene, never simulated.
  bool is_template() const { return is_template_; }
  // Destroyed this frame: still readable until the frame ends.
  bool destroying() const { return destroy_pending_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer);
  void set_layer_recursive(int layer);

  // Activation.
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  // Keeps the world pose by default.
  void set_parent(SceneObject* parent, bool keep_world_pose = true);
  SceneObject* root();
  const std::vector<SceneObject*>& children() const { return children_; }
  int child_count() const { return static_cast<int>(children_.size()); }
  SceneObject* child(int index) const;
  // Direct child by name, or a path of names separated by '/'.
  SceneObject* find_child(std::string_view name_or_path) const;
  // Any descendant by name, depth first.
  SceneObject* find_descendant(std::string_view name) const;
  // This object or one of its ancestors is `other`.
  bool is_child_of(const SceneObject* other) const;
  // Creates a child object (in the same scene or template).
  SceneObject* add_child(std::string name);

  // Transform: local values are relative to the parent. A non-finite position,
  // rotation, scale, direction or angle is refused: the pose stays as it was and
  // the object logs its first refusal (InputCheck.h). A zero quaternion reads as
  // no rotation.
  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  Vec3 local_euler() const { return euler_from_quat(local_rotation_); }
  void set_local_position(Vec3 p);
  void set_local_rotation(Quat q);  // normalised on assignment
  void set_local_euler(Vec3 deg);
  void set_local_scale(Vec3 s);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 euler() const { return euler_from_quat(rotation()); }
  Vec3 lossy_scale() const;
  void set_position(Vec3 p);
  void set_rotation(Quat q);
  void set_euler(Vec3 deg);
  void set_position_and_rotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  void look_at(Vec3 point, Vec3 up = {0, 1, 0});
  void rotate(Vec3 euler_deg, Space space = Space::Self);
  void rotate_around(Vec3 point, Vec3 axis, float deg);
  void translate(Vec3 v, Space space = Space::Self);

  Vec3 transform_point(Vec3 p) const;
  Vec3 inverse_transform_point(Vec3 p) const;
  Vec3 transform_direction(Vec3 d) const;  // rotation only
  Vec3 inverse_transform_direction(Vec3 d) const;
  Vec3 transform_vector(Vec3 v) const;  // rotation and scale
  Vec3 inverse_transform_vector(Vec3 v) const;
  const Mat4& local_to_world() const;
  Mat4 world_to_local() const;
  // Changes whenever this object's world pose is set, directly or through an ancestor.
  uint64_t transform_version() const {
    if (unread_) end_unread();
    return transform_version_;
  }
  // A hint for passes over many objects: fetch the pose's memory ahead of reading it.
  void prefetch_transform() const { __builtin_prefetch(&transform_version_); }

  // Several local poses set as one change (a skeleton's bones each frame):
  // values equal to the current ones are skipped, and the objects below the
  // moved ones are marked once however many of their ancestors moved.
  struct LocalPoseWrite {
    SceneObject* object = nullptr;
    Quat rotation{1, 0, 0, 0};  // normalised on assignment, like set_local_rotation
    bool with_position = false;
    Vec3 position{0, 0, 0};
  };
  static void write_local_poses(const LocalPoseWrite* writes, size_t count);

  // Components, in the order they were added.
  template <class T, class... Args>
  T* add_component(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    add_component_ptr(std::move(c));
    return raw;
  }
  Component* add_component_ptr(std::unique_ptr<Component> c);
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (!c->destroy_pending_)
        if (auto* t = component_cast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroy_pending_)
        if (auto* t = component_cast<T>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then descendants depth first; inactive ones only when asked.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_ && !is_template_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (SceneObject* ch : children_)
      if (T* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    collect_in_children<T>(out, include_inactive);
    return out;
  }
  // Self first, then ancestors.
  template <class T>
  T* get_component_in_parent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->get_component<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* find_component_by_type(std::string_view type_name) const;

  // Calls the named method on every behaviour of this object that has it.
  // Returns true when at least one did; when none did, the miss is logged once
  // and counted (CallsByName.h), `where` saying who called.
  bool send_message(std::string_view method, const MethodArg& arg = {},
                    std::string_view where = {});
  // The same for announcements that may go unheard (animation events): no report.
  bool broadcast(std::string_view method, const MethodArg& arg = {});

 private:
  friend class World;
  friend class Component;
  template <class T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_ && !is_template_) return;
    for (T* t : get_components<T>()) out.push_back(t);
    for (SceneObject* ch : children_) ch->collect_in_children<T>(out, include_inactive);
  }
  void mark_transform_dirty();
  // Marks this subtree moved under one change number (subtrees already under it are skipped).
  void mark_moved(uint64_t change);
  void update_world_cache() const;
  // Something reads this object's pose or version: it and its ancestors stop being unread_.
  void end_unread() const;
  void refresh_active_in_hierarchy();
  void detach_from_parent();
  bool accept_input(bool ok, const char* setter) {
    return ok || input_check_.accept(false, world_, "object", name_, setter);
  }

  // What walking the hierarchy and checking poses read, together at the front
  // (the class is aligned to a cache line), so moving a figure's bones touches
  // one line per object.
  World* world_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  uint64_t transform_version_ = 1;
  int layer_ = 0;
  mutable bool world_dirty_ = true;     // world_matrix_ is out of date
  mutable bool rotation_dirty_ = true;  // world_rotation_ is out of date
  // This object and every one below it moved, and none of their poses or
  // versions was read since: moving them again can skip the whole subtree.
  mutable bool unread_ = false;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool is_template_ = false;
  bool in_world_ = false;  // awake: its components are attached to the world's facilities
  bool destroy_pending_ = false;
  bool kept_across_loads_ = false;

  Scene* scene_ = nullptr;
  std::shared_ptr<Lifetime> life_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 local_position_{0, 0, 0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1, 1, 1};
  mutable Mat4 world_matrix_{1.0f};
  mutable Quat world_rotation_{1, 0, 0, 0};
  InputCheck input_check_;
};

}  // namespace engine
