/*
 * Keeps an object's tag, activation, place in the hierarchy, pose and components consistent, and
 * tells the World when they change in ways it tracks. Local position, rotation and scale are the
 * stored truth; the world matrix and world rotation are caches worked out on demand through the
 * parents. A pose change marks the subtree dirty under a number from the World's clock, and a read
 * clears the dirty flag and ends the unread state up the chain. That unread state lets repeated
 * moves skip subtrees nobody has looked at, so code that reads a pose or relinks objects has to
 * call end_unread.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"

namespace engine {

// The shared Lifetime can outlive the object: it points back here while the object exists, and the
// destructor clears its `alive` flag so remaining holders can tell.
SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), life_(std::make_shared<Lifetime>()), name_(std::move(name)) {
  life_->object = this;
}

SceneObject::~SceneObject() {
  life_->alive = false;
}

void SceneObject::set_tag(std::string tag) {
  if (tag == tag_) return;
  // The old tag is saved because the world is told of it after tag_ already holds the new one.
  // Templates change tags without a report.
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  if (!is_template_) world_->tag_changed(this, old);
}

void SceneObject::set_layer(int layer) {
  // Out-of-range layers are pulled to the nearest end: 40 becomes 31 and -1 becomes 0.
  layer_ = std::clamp(layer, 0, 31);
}

void SceneObject::set_layer_recursive(int layer) {
  set_layer(layer);
  for (SceneObject* c : children_) c->set_layer_recursive(layer);
}

void SceneObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  refresh_active_in_hierarchy();
}

// Recomputes the effective state from this object's own flag and its parent's effective state.
// Each object is updated before its children because they read its new value; going top down, one
// switched-off ancestor turns off the whole subtree, while active_self_ stays as set on each
// object.
void SceneObject::refresh_active_in_hierarchy() {
  bool now = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
  if (now != active_in_hierarchy_) {
    active_in_hierarchy_ = now;
    // Only a real change is reported, and only for an object that is in the world.
    if (in_world_) world_->on_activation_changed(this, now);
  }
  for (SceneObject* c : children_) c->refresh_active_in_hierarchy();
}

// Unlinks both sides while keeping the order of the remaining siblings. Pose, scene and activation
// are left for the caller to refresh.
void SceneObject::detach_from_parent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world_pose) {
  if (parent == parent_) return;
  // is_child_of counts the object itself, so parenting an object to itself is refused here too.
  if (parent && parent->is_child_of(this)) return;  // would make a loop
  // The world pose is captured before the links change, since afterwards these getters would walk
  // the new chain of parents.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossy_scale();
  detach_from_parent();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    // If the parent stayed unread, mark_moved would return early on it and this object would miss
    // the parent's next move.
    parent->end_unread();  // its subtree now holds an object that may have been read
    if (!is_template_ && parent->scene_) {
      // Moves into the parent's scene with all descendants.
      std::vector<SceneObject*> stack{this};
      while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = parent->scene_;
        for (SceneObject* c : o->children_) stack.push_back(c);
      }
    }
  }
  if (keep_world_pose) {
    if (parent) {
      local_position_ = parent->inverse_transform_point(pos);
      local_rotation_ = normalized(glm::inverse(parent->rotation()) * rot);
      Vec3 ps = parent->lossy_scale();
      // Divides the parent's scale out per axis: world scale 2 under a parent scale of 4 gives 0.5
      // locally. On an axis where the parent is zero, the world value is stored as it is to avoid
      // dividing by zero.
      local_scale_ =
          Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
               ps.z != 0 ? scale.z / ps.z : scale.z);
    } else {
      local_position_ = pos;
      local_rotation_ = rot;
      local_scale_ = scale;
    }
  }
  // Needed even without keep_world_pose, because the same local values give a different world pose
  // under another parent.
  mark_transform_dirty();
  refresh_active_in_hierarchy();
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

SceneObject* SceneObject::child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index];
}

// Walks one name per slash: "Arm/Hand" finds the child Arm, then Hand below it. At each level only
// the first child of that name is followed, with no return to a later twin. An empty path gives
// null, and a trailing slash is ignored.
SceneObject* SceneObject::find_child(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (SceneObject* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<SceneObject*>(cur);
}

// Because the search is depth first, a match deep below the first child is returned before a
// direct second child of the same name.
SceneObject* SceneObject::find_descendant(std::string_view name) const {
  for (SceneObject* c : children_) {
    if (c->name_ == name) return c;
    if (SceneObject* d = c->find_descendant(name)) return d;
  }
  return nullptr;
}

bool SceneObject::is_child_of(const SceneObject* other) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == other) return true;
  return false;
}

SceneObject* SceneObject::add_child(std::string name) {
  // Children of a template have to be templates themselves, so they bypass create_object.
  if (is_template_) {
    SceneObject* c = world_->new_object(std::move(name), this, true);
    return c;
  }
  return world_->create_object(std::move(name), this);
}

// ---- Transform ---------------------------------------------------------------

void SceneObject::mark_transform_dirty() {
  mark_moved(++world_->transform_clock_);
}

void SceneObject::mark_moved(uint64_t change) {
  // The world's change numbers only grow, so a new one differs from every
  // version this subtree had; one already carrying it has been marked. An
  // unread subtree already shows a version nobody has seen, and is out of date.
  if (unread_ || transform_version_ == change) return;
  transform_version_ = change;
  world_dirty_ = true;
  rotation_dirty_ = true;
  // The children are marked before unread_ is set here, so an unread object has only unread
  // objects below it. mark_moved and end_unread both depend on that to stop early.
  for (SceneObject* c : children_) c->mark_moved(change);
  unread_ = true;
}

void SceneObject::end_unread() const {
  // An unread object has only unread objects below it, so the walk up stops
  // at the first one that is read already.
  for (const SceneObject* o = this; o && o->unread_; o = o->parent_) o->unread_ = false;
}

// Applies a batch of poses under one change number per run of objects from the same world. For a
// chain of three moved bones listed from the top, the first call marks the whole chain and the
// other two return at once, so the cost does not grow with depth.
void SceneObject::write_local_poses(const LocalPoseWrite* writes, size_t count) {
  uint64_t change = 0;
  const World* numbered_by = nullptr;  // change numbers are counted per world
  for (size_t i = 0; i < count; ++i) {
    const LocalPoseWrite& w = writes[i];
    SceneObject* o = w.object;
    if (!o) continue;
    bool moved = false;
    if (w.rotation != o->local_rotation_) {
      o->local_rotation_ = normalized(w.rotation);
      moved = true;
    }
    if (w.with_position && w.position != o->local_position_) {
      o->local_position_ = w.position;
      moved = true;
    }
    if (!moved) continue;
    // The number is drawn only once something has really moved, so a batch of unchanged poses
    // leaves the clock alone.
    if (o->world_ != numbered_by) {
      numbered_by = o->world_;
      change = ++o->world_->transform_clock_;
    }
    o->mark_moved(change);
  }
}

void SceneObject::update_world_cache() const {
  // mark_moved sets the dirty and unread flags together, so a clean matrix means the object is
  // already counted as read and the early return can skip end_unread.
  if (!world_dirty_) return;
  end_unread();
  // Read from right to left: a point is scaled first, then rotated, then moved.
  Mat4 local = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
               glm::scale(Mat4(1.0f), local_scale_);
  // Asking the parent for its matrix refreshes stale ancestors first, so the product never uses an
  // old one.
  world_matrix_ = parent_ ? parent_->local_to_world() * local : local;
  world_dirty_ = false;
}

const Mat4& SceneObject::local_to_world() const {
  update_world_cache();
  return world_matrix_;
}

Mat4 SceneObject::world_to_local() const {
  return glm::inverse(local_to_world());
}

void SceneObject::set_local_position(Vec3 p) {
  if (!accept_input(is_finite(p), "set_local_position")) return;
  local_position_ = p;
  mark_transform_dirty();
}

void SceneObject::set_local_rotation(Quat q) {
  if (!accept_input(is_finite(q), "set_local_rotation")) return;
  local_rotation_ = normalized(q);
  mark_transform_dirty();
}

void SceneObject::set_local_euler(Vec3 deg) {
  if (!accept_input(is_finite(deg), "set_local_euler")) return;
  set_local_rotation(quat_from_euler(deg));
}

void SceneObject::set_local_scale(Vec3 s) {
  if (!accept_input(is_finite(s), "set_local_scale")) return;
  local_scale_ = s;
  mark_transform_dirty();
}

Vec3 SceneObject::position() const {
  return Vec3(local_to_world()[3]);
}

Quat SceneObject::rotation() const {
  // Worked out apart from the matrix: most objects (bones under renderers) are
  // only ever asked for their matrix.
  if (rotation_dirty_) {
    end_unread();
    // rotation_dirty_ is separate from world_dirty_, so reading the rotation leaves the matrix
    // stale, and the other way round.
    world_rotation_ = parent_ ? normalized(parent_->rotation() * local_rotation_) : local_rotation_;
    rotation_dirty_ = false;
  }
  return world_rotation_;
}

// Multiplies the scales up the chain per axis, so 2 under 3 gives 6. Rotations in between are
// ignored, which makes the result inexact below a rotated, unevenly scaled parent.
Vec3 SceneObject::lossy_scale() const {
  Vec3 s = local_scale_;
  for (const SceneObject* p = parent_; p; p = p->parent_) s *= p->local_scale_;
  return s;
}

void SceneObject::set_position(Vec3 p) {
  if (!accept_input(is_finite(p), "set_position")) return;
  Vec3 local = parent_ ? parent_->inverse_transform_point(p) : p;
  // A parent scaled to nothing has no inverse.
  if (!accept_input(is_finite(local), "set_position")) return;
  local_position_ = local;
  mark_transform_dirty();
}

void SceneObject::set_rotation(Quat q) {
  if (!accept_input(is_finite(q), "set_rotation")) return;
  q = normalized(q);
  // World rotation is parent times local, so the parent's inverse goes on the left to solve for
  // the local part.
  local_rotation_ = parent_ ? normalized(glm::inverse(parent_->rotation()) * q) : q;
  mark_transform_dirty();
}

void SceneObject::set_euler(Vec3 deg) {
  if (!accept_input(is_finite(deg), "set_euler")) return;
  set_rotation(quat_from_euler(deg));
}

void SceneObject::set_position_and_rotation(Vec3 p, Quat q) {
  if (!accept_input(is_finite(p) && is_finite(q), "set_position_and_rotation")) return;
  q = normalized(q);
  if (parent_) {
    // The local position is worked out and checked before either member is written, so a refusal
    // cannot leave a new position with an old rotation.
    Vec3 local = parent_->inverse_transform_point(p);
    if (!accept_input(is_finite(local), "set_position_and_rotation")) return;
    local_position_ = local;
    local_rotation_ = normalized(glm::inverse(parent_->rotation()) * q);
  } else {
    local_position_ = p;
    local_rotation_ = q;
  }
  mark_transform_dirty();
}

void SceneObject::look_at(Vec3 point, Vec3 up) {
  if (!accept_input(is_finite(point) && is_finite(up), "look_at")) return;
  Vec3 dir = point - position();
  // The squared length is compared, so points closer than about 1e-6 count as the same place and
  // give no direction to face.
  if (glm::dot(dir, dir) < 1e-12f) return;
  set_rotation(look_rotation(dir, up));
}

void SceneObject::rotate(Vec3 euler_deg, Space space) {
  if (!accept_input(is_finite(euler_deg), "rotate")) return;
  Quat q = quat_from_euler(euler_deg);
  // Multiplying on the right turns about the object's own axes, and on the left about the world's.
  if (space == Space::Self)
    set_local_rotation(local_rotation_ * q);
  else
    set_rotation(q * rotation());
}

void SceneObject::rotate_around(Vec3 point, Vec3 axis, float deg) {
  if (!accept_input(is_finite(point) && is_finite(axis) && is_finite(deg), "rotate_around")) return;
  Quat q = angle_axis(deg, axis);
  // Rotates the offset from the pivot, not the position itself: with the pivot at x = 1, the
  // object at x = 3 and 180 degrees about y, the offset 2 becomes -2 and the object lands at x =
  // -1.
  Vec3 pos = point + q * (position() - point);
  set_position_and_rotation(pos, q * rotation());
}

void SceneObject::translate(Vec3 v, Space space) {
  if (!accept_input(is_finite(v), "translate")) return;
  // Only the rotation is applied, so a scaled object still moves by the length of `v`.
  if (space == Space::Self) v = transform_direction(v);
  set_position(position() + v);
}

Vec3 SceneObject::transform_point(Vec3 p) const {
  // w = 1 brings in the translation; the vector versions below pass 0 to keep only rotation and
  // scale.
  return Vec3(local_to_world() * Vec4(p, 1));
}
Vec3 SceneObject::inverse_transform_point(Vec3 p) const {
  return Vec3(glm::inverse(local_to_world()) * Vec4(p, 1));
}
Vec3 SceneObject::transform_direction(Vec3 d) const {
  return rotation() * d;
}
Vec3 SceneObject::inverse_transform_direction(Vec3 d) const {
  return glm::inverse(rotation()) * d;
}
Vec3 SceneObject::transform_vector(Vec3 v) const {
  return Vec3(local_to_world() * Vec4(v, 0));
}
Vec3 SceneObject::inverse_transform_vector(Vec3 v) const {
  return Vec3(glm::inverse(local_to_world()) * Vec4(v, 0));
}

// ---- Components ----------------------------------------------------------------

Component* SceneObject::add_component_ptr(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set before the component is attached, and the raw pointer is taken earlier
  // because the move empties `c`.
  raw->object_ = this;
  raw->note_type();
  components_.push_back(std::move(c));
  // Outside the world the component is only stored.
  if (in_world_) world_->attach_component(raw);
  return raw;
}

Component* SceneObject::find_component_by_type(std::string_view type_name) const {
  for (auto& c : components_)
    if (type_name == c->type_name()) return c.get();
  return nullptr;
}

bool SceneObject::send_message(std::string_view method, const MethodArg& arg,
                               std::string_view where) {
  if (broadcast(method, arg)) return true;
  world_->calls_by_name().unresolved_on(*this, method, where);
  return false;
}

bool SceneObject::broadcast(std::string_view method, const MethodArg& arg) {
  bool any = false;
  // Copy: a handler may add components.
  std::vector<Behaviour*> list = get_components<Behaviour>();
  // try_invoke stands on the left of || so that it runs for every behaviour; the other way round,
  // the first success would silence the rest.
  for (Behaviour* b : list) any = b->try_invoke(method, arg) || any;
  return any;
}

}  // namespace engine
