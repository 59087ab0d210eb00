/*
 * Turns collider settings into geometry for the simulation and into world-space triangles and
 * boxes. Geometry setters store a value and then call shape_changed, which tells the simulation
 * only if the collider has a record in rec_; otherwise the stored value waits. Each shape class
 * builds its shape() afresh from its current fields, in local space. world_triangles and bounds
 * combine that description with the object's transform, except that a character controller
 * supplies its own upright capsule.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/Impl.h"

namespace engine {

using namespace physics_internal;

namespace {

constexpr float kPi = 3.14159265358979f;

// A capsule along local y through the origin, as triangles: `half` is the
// distance from the middle to each cap's centre.
void capsule_triangles(float radius, float half, std::vector<Vec3>& v, std::vector<int>& idx) {
  // Builds 10 rings of 12 points, 5 rings for each cap, so a call adds 120 vertices and 9 bands of
  // 24 triangles, 216 in all.
  const int around = 12, rings = 4;  // rings per cap
  int base = static_cast<int>(v.size());
  std::vector<std::pair<float, float>> profile;  // (y, ring radius), bottom to top
  for (int i = 0; i <= rings; ++i) {
    // Climbs from -90 to 0 degrees in steps of 22.5. With radius 0.5 and half 0.5 the first ring
    // shrinks to the pole at y = -1 and the last has the full radius at y = -0.5.
    float a = -kPi / 2 + (kPi / 2) * i / rings;
    profile.push_back({-half + radius * std::sin(a), radius * std::cos(a)});
  }
  // The top cap starts with a full-radius ring of its own, so the band between the two caps forms
  // the straight side. With half at 0, as for a sphere, that band has no height.
  for (int i = 0; i <= rings; ++i) {
    float a = (kPi / 2) * i / rings;
    profile.push_back({half + radius * std::sin(a), radius * std::cos(a)});
  }
  for (auto [y, r] : profile)
    for (int k = 0; k < around; ++k) {
      float t = 2 * kPi * k / around;
      v.push_back({r * std::cos(t), y, r * std::sin(t)});
    }
  int n = static_cast<int>(profile.size());
  for (int i = 0; i + 1 < n; ++i)
    for (int k = 0; k < around; ++k) {
      // The modulo closes the ring by joining point 11 to point 0. Both triangles of the quad run
      // counter-clockwise seen from outside, so their index order matters.
      int a = base + i * around + k, b = base + i * around + (k + 1) % around;
      int c = a + around, d = b + around;
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
}

void box_triangles(Vec3 lo, Vec3 hi, std::vector<Vec3>& v, std::vector<int>& idx) {
  int base = static_cast<int>(v.size());
  // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5 is (hi.x,
  // lo.y, hi.z). The face table depends on this numbering.
  for (int i = 0; i < 8; ++i)
    v.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
  static const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                   {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                                   {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  for (auto& f : faces) idx.insert(idx.end(), {base + f[0], base + f[1], base + f[2]});
}

}  // namespace

// ---- Collider ---------------------------------------------------------------------------

Collider::~Collider() = default;

void Collider::on_attach() {
  // With no physics facility in reach nothing is registered here; install_physics picks up
  // components that are already attached.
  if (Impl* m = impl_of(*this)) m->add_collider(this);
}

void Collider::on_detach() {
  if (rec_) rec_->impl->remove_collider(this);
}

void Collider::on_live_changed(bool) {
  // The flag is ignored because going live and going dormant both ask for the same update.
  if (rec_) rec_->impl->collider_changed(this);
}

void Collider::shape_changed() {
  if (rec_) rec_->impl->collider_changed(this);
}

void Collider::set_give_way(float metres_per_second, float kg) {
  // Both values are tested together, so one bad number leaves the old pair in place. A speed of 0
  // is valid, a mass of 0 is not.
  if (!accept_input(
          is_finite(metres_per_second) && metres_per_second >= 0 && is_finite(kg) && kg > 0,
          "set_give_way"))
    return;
  give_way_speed_ = metres_per_second;
  give_way_mass_ = kg;
}

void Collider::set_trigger(bool trigger) {
  // Setting the same value again must not drop the pairs, so it ends here.
  if (trigger == trigger_) return;
  trigger_ = trigger;
  if (rec_) {
    rec_->impl->drop_pairs_of(this);
    rec_->impl->collider_changed(this);
  }
}

RigidBody* Collider::attached_body() const {
  // The simulation's record answers when there is one. Without it, a character controller has no
  // body and other colliders search their object and its ancestors.
  if (ColliderRec* r = rec_.get()) return r->impl->attached_body(*r);
  if (dynamic_cast<const CharacterController*>(this)) return nullptr;
  return object().get_component_in_parent<RigidBody>();
}

void Collider::world_triangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
  ColliderShape s = shape();
  const SceneObject& o = object();
  // Offset for this collider's indices: if the caller's list already holds 8 vertices, local index
  // 3 is stored as 11.
  size_t first = verts.size();
  std::vector<Vec3> local;
  std::vector<int> idx;
  Mat4 to_world = o.local_to_world();
  if (auto* cc = dynamic_cast<const CharacterController*>(this)) {
    // Upright whatever the object's rotation.
    float r = cc->radius();
    // The height includes both caps, so a cap centre lies height / 2 - radius from the middle:
    // height 2 and radius 0.5 give 0.5. A controller shorter than its diameter gets 0, a plain
    // sphere.
    capsule_triangles(r, std::max(0.0f, cc->height() * 0.5f - r), local, idx);
    Vec3 c = cc->world_center();
    for (Vec3& p : local) p += c;
    // The points are already in world space, so the shared transform below must leave them as they
    // are.
    to_world = Mat4(1.0f);
  } else {
    switch (s.kind) {
      case ColliderShape::Kind::Box:
        box_triangles(s.center - s.size * 0.5f, s.center + s.size * 0.5f, local, idx);
        break;
      case ColliderShape::Kind::Sphere:
        capsule_triangles(s.radius, 0, local, idx);
        for (Vec3& p : local) p += s.center;
        break;
      case ColliderShape::Kind::Capsule: {
        capsule_triangles(s.radius, std::max(0.0f, s.height * 0.5f - s.radius), local, idx);
        for (Vec3& p : local) {
          // Both axis changes are quarter turns and not swaps of two coordinates, which would
          // mirror the shape and turn its triangles inside out. The tip (0, 1, 0) goes to (1, 0,
          // 0) for x and to (0, 0, -1) for z.
          if (s.direction == 0) p = {p.y, -p.x, p.z};
          if (s.direction == 2) p = {p.x, p.z, -p.y};
          p += s.center;
        }
        break;
      }
      case ColliderShape::Kind::ConvexMesh:
      case ColliderShape::Kind::TriangleMesh:
        if (s.vertices) local = *s.vertices;
        if (s.indices) idx = *s.indices;
        break;
    }
  }
  for (Vec3 p : local) verts.push_back(Vec3(to_world * Vec4(p, 1)));
  int n = static_cast<int>(local.size());
  for (int i : idx)
    if (i >= 0 && i < n) indices.push_back(static_cast<int>(first) + i);
  // A broken index list must not leave a partial triangle behind.
  indices.resize(indices.size() - (indices.size() % 3));
}

Aabb Collider::bounds() const {
  std::vector<Vec3> v;
  std::vector<int> idx;
  ColliderShape s = shape();
  const SceneObject& o = object();
  if (s.kind == ColliderShape::Kind::Sphere && !dynamic_cast<const CharacterController*>(this)) {
    // A sphere stays round under uneven scale by taking the largest factor, with signs removed:
    // radius 0.5 at scale (1, -3, 2) gives 1.5.
    Vec3 sc = glm::abs(o.lossy_scale());
    float r = s.radius * std::max({sc.x, sc.y, sc.z});
    Vec3 c = o.transform_point(s.center);
    return {c - Vec3(r), c + Vec3(r)};
  }
  world_triangles(v, idx);
  // A mesh without vertices gets a box of no size at the object's position, which also keeps v[0]
  // below valid.
  if (v.empty()) return {o.position(), o.position()};
  Aabb b{v[0], v[0]};
  for (Vec3 p : v) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void Collider::list_fields(FieldList& f) {
  f.add("is_trigger", trigger_);
  f.add("give_way_speed", give_way_speed_);
  f.add("give_way_mass", give_way_mass_);
}

// ---- Shapes -------------------------------------------------------------------------------

void BoxCollider::set_center(Vec3 c) {
  // A refused value returns before anything is stored, so the old centre stays and no rebuild is
  // requested. The other setters that use accept_input follow the same pattern.
  if (!accept_input(is_finite(c), "set_center")) return;
  center_ = c;
  shape_changed();
}
void BoxCollider::set_size(Vec3 s) {
  if (!accept_input(is_finite(s), "set_size")) return;
  size_ = s;
  shape_changed();
}
ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center_;
  s.size = size_;
  return s;
}
void BoxCollider::list_fields(FieldList& f) {
  Collider::list_fields(f);
  f.add("center", center_);
  f.add("size", size_);
}

void SphereCollider::set_center(Vec3 c) {
  if (!accept_input(is_finite(c), "set_center")) return;
  center_ = c;
  shape_changed();
}
void SphereCollider::set_radius(float r) {
  if (!accept_input(is_finite(r), "set_radius")) return;
  radius_ = r;
  shape_changed();
}
ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center_;
  s.radius = radius_;
  return s;
}
void SphereCollider::list_fields(FieldList& f) {
  Collider::list_fields(f);
  f.add("center", center_);
  f.add("radius", radius_);
}

void CapsuleCollider::set_center(Vec3 c) {
  if (!accept_input(is_finite(c), "set_center")) return;
  center_ = c;
  shape_changed();
}
void CapsuleCollider::set_radius(float r) {
  if (!accept_input(is_finite(r), "set_radius")) return;
  radius_ = r;
  shape_changed();
}
void CapsuleCollider::set_height(float h) {
  if (!accept_input(is_finite(h), "set_height")) return;
  height_ = h;
  shape_changed();
}
void CapsuleCollider::set_direction(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  shape_changed();
}
ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  // A capsule can't be shorter than its two caps: radius 0.5 with height 0.6 is described as
  // height 1. height_ itself is untouched, so a smaller radius later brings the set height back.
  s.height = std::max(height_, 2 * radius_);
  // Clamped here as well, so the shape has a valid axis even if direction_ was not stored through
  // set_direction.
  s.direction = std::clamp(direction_, 0, 2);
  return s;
}
void CapsuleCollider::list_fields(FieldList& f) {
  Collider::list_fields(f);
  f.add("center", center_);
  f.add("radius", radius_);
  f.add("height", height_);
  f.add("direction", direction_);
}

void MeshCollider::set_mesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  shape_changed();
}
void MeshCollider::set_convex(bool convex) {
  convex_ = convex;
  shape_changed();
}
ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = convex_ ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
  // Lends pointers to this collider's own lists instead of copying them. They must not outlive the
  // collider, and a later set_mesh changes what they show.
  s.vertices = &vertices_;
  s.indices = &indices_;
  return s;
}
void MeshCollider::list_fields(FieldList& f) {
  Collider::list_fields(f);
  f.add("vertices", vertices_);
  f.add("indices", indices_);
  f.add("convex", convex_);
}

}  // namespace engine
