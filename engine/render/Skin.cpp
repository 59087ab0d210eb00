/*
 * Works out how far the bones have carried a skinned mesh from its bound shape, and the box that
 * holds the result. update() is the per-frame entry: it sizes the matrix list, rebuilds the vertex
 * boxes when the mesh changes, recomputes the bones that moved relative to the root, then derives
 * the rest flag and the bounds. Transform versions and stored parent chains let it skip bones
 * whose pull is unchanged.
 */
#include "engine/render/Skin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// A bone this close to its bind pose (metres, and the same in the rotation's
// terms) counts as not moved: far below any dent, above float noise.
constexpr float kRestTolerance = 1e-4f;

bool finite(const Mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

bool near_identity(const Mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::abs(m[c][r] - (c == r ? 1.0f : 0.0f)) > kRestTolerance) return false;
  return true;
}

Mat4 local_matrix(const SceneObject& o) {
  Mat4 m = glm::mat4_cast(o.local_rotation());
  const Vec3 s = o.local_scale();
  // Scaling the rotation's columns gives translation * rotation * scale, so scale applies first.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(o.local_position(), 1);
  return m;
}

}  // namespace

Mat4 Skin::pose_in(const SceneObject& bone, const SceneObject& space) {
  if (&bone == &space) return Mat4(1.0f);
  // Up the parents first: a bone below `space` then keeps its precision far
  // from the world's origin, so a bone at its bind pose reads as exactly there.
  Mat4 m(1.0f);
  for (const SceneObject* o = &bone; o; o = o->parent()) {
    if (o == &space) return m;
    m = local_matrix(*o) * m;
  }
  // Not below `space`: the only common ground is the world.
  return glm::inverse(space.local_to_world()) * bone.local_to_world();
}

bool Skin::chain(const SceneObject& bone, const SceneObject& space, std::vector<Link>& out) {
  out.clear();
  for (const SceneObject* o = &bone; o; o = o->parent()) {
    // A bone that is `space` itself gives true with an empty list.
    if (o == &space) return true;
    out.push_back({o->local_position(), o->local_rotation(), o->local_scale()});
  }
  out.clear();
  return false;
}

Vec3 Skin::skinned_position(const Mesh& mesh, int v, const std::vector<Mat4>& palette) {
  const Vec4 p(mesh.positions()[v], 1);
  if (!mesh.skinned()) return Vec3(p);
  const BoneWeights& w = mesh.bone_weights()[v];
  Vec4 out(0);
  float total = 0;
  for (int k = 0; k < 4; ++k) {
    if (w.weights[k] <= 0) continue;
    const size_t b = w.bones[k];
    out += w.weights[k] * (b < palette.size() ? palette[b] * p : p);
    total += w.weights[k];
  }
  // Weight short of one stays with the bound position: 0.5 + 0.3 leaves 0.2 of p.
  out += (1 - total) * p;
  return Vec3(out);
}

// Puts each vertex in the box of every bone that pulls it. Where the weights add up to one, a
// blended vertex lies between the places its bones alone would take it, so the union of the moved
// boxes holds it.
void Skin::rebuild_boxes(const Mesh& mesh) {
  const size_t n = palette_.size();
  bone_boxes_.assign(n, Bounds{});
  bone_has_box_.assign(n, false);
  still_box_ = Bounds{};
  has_still_box_ = false;
  auto add = [](Bounds& box, bool& has, Vec3 p) {
    // The first point replaces the default box, whose own extent must not count.
    if (!has) box = {p, p};
    box.encapsulate(p);
    has = true;
  };
  const auto& positions = mesh.positions();
  const auto& weights = mesh.bone_weights();
  for (size_t v = 0; v < positions.size(); ++v) {
    bool pulled = false;
    if (v < weights.size())
      for (int k = 0; k < 4; ++k) {
        if (weights[v].weights[k] <= 0) continue;
        const size_t b = weights[v].bones[k];
        if (b < n) {
          // vector<bool> has no real bool& to hand out, so the flag is copied out and back.
          bool has = bone_has_box_[b];
          add(bone_boxes_[b], has, positions[v]);
          bone_has_box_[b] = has;
        } else {
          add(still_box_, has_still_box_, positions[v]);
        }
        pulled = true;
      }
    if (!pulled) add(still_box_, has_still_box_, positions[v]);
  }
  boxes_mesh_id_ = mesh.id();
  boxes_mesh_version_ = mesh.version();
  boxes_bone_count_ = n;
  boxes_dirty_ = false;
}

int Skin::update(const SceneObject& renderer_object, const Mesh& mesh) {
  // A root that was given and is gone: the body keeps the shape it had.
  if (root.lifetime() && !root.get()) return 0;
  const SceneObject& space = root.get() ? *root.get() : renderer_object;
  // With 3 bones and a mesh that needs 5, entries 3 and 4 exist and stay identity.
  const size_t n = std::max(bones.size(), static_cast<size_t>(mesh.bones_needed()));
  short_of_bones_ = static_cast<size_t>(mesh.bones_needed()) > bones.size();
  bool changed = false;
  if (palette_.size() != n) {
    palette_.assign(n, Mat4(1.0f));
    changed = true;
  }
  if (boxes_dirty_ || boxes_mesh_id_ != mesh.id() || boxes_mesh_version_ != mesh.version() ||
      boxes_bone_count_ != n) {
    rebuild_boxes(mesh);
    changed = true;
  }
  if (bone_versions_.size() != bones.size()) {
    bone_versions_.assign(bones.size(), 0);
    chains_.assign(bones.size(), {});
  }
  const uint64_t rv = space.transform_version();
  const bool root_moved = rv != root_version_;
  root_version_ = rv;

  int refused = 0;
  for (size_t i = 0; i < bones.size(); ++i) {
    const SceneObject* b = bones[i].get();
    if (!b) continue;  // a bone that is gone holds its last pull
    const uint64_t bv = b->transform_version();
    const bool below_root = !chains_[i].empty();
    // A bone outside the root must also be redone when only the root moved, as its pose relative
    // to the root changed. Once `changed` is set, the remaining bones skip both shortcuts.
    if (!changed && bv == bone_versions_[i] && (below_root || !root_moved)) continue;
    bone_versions_[i] = bv;
    // A bone below the root that only moved with it (the car drove) pulls as before.
    const bool is_below = chain(*b, space, scratch_);
    if (!changed && is_below && below_root && scratch_ == chains_[i]) continue;
    chains_[i] = scratch_;
    // Read right to left: mesh to root space, into the bone's space at bind time, out again by its
    // pose now, and back to the renderer. At the bind pose this cancels to identity.
    const Mat4 m = root_in_renderer * pose_in(*b, space) * bind_poses[i] * renderer_in_root;
    if (!finite(m)) {
      ++refused;
      continue;
    }
    if (m != palette_[i]) {
      palette_[i] = m;
      changed = true;
    }
  }
  if (!changed) return refused;

  ++version_;
  at_rest_ = true;
  for (size_t b = 0; b < n && at_rest_; ++b)
    if (bone_has_box_[b] && !near_identity(palette_[b])) at_rest_ = false;
  bool has = has_still_box_;
  local_bounds_ = has ? still_box_ : Bounds{};
  for (size_t b = 0; b < n; ++b) {
    if (!bone_has_box_[b]) continue;
    const Bounds moved = bone_boxes_[b].transformed(palette_[b]);
    if (!has) local_bounds_ = moved;
    local_bounds_.encapsulate(moved);
    has = true;
  }
  if (!has) local_bounds_ = mesh.bounds();
  return refused;
}

}  // namespace engine
