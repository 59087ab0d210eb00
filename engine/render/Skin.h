#pragma once
// What a skinned renderer keeps of its bones: the bone objects, their bind
// poses and, each frame, the matrices that carry the mesh's vertices from
// where they were bound to where the bones have taken them. Internal to
// MeshRenderer, which checks what it is given; readable for tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Bounds.h"

namespace engine {

class Mesh;
class SceneObject;

// Bones one renderer may have: the vertex program's matrix array.
inline constexpr int kMaxSkinBones = 32;

class Skin {
 public:
  using ObjRef = Ref<SceneObject>;

  std::vector<ObjRef> bones;
  // Per bone: the space of `root` carried into the bone's own space at bind time.
  std::vector<Mat4> bind_poses;
  // The space bones are measured in; empty: the renderer's own object.
  ObjRef root;
  // The renderer's pose in `root`'s space at bind time (identity when it is
  // the root), and its inverse.
  Mat4 renderer_in_root{1.0f};
  Mat4 root_in_renderer{1.0f};
  // Drawn instead of the skinned mesh while every bone is at its bind pose.
  std::shared_ptr<Mesh> rest_mesh;

  // Brings the matrices and the box up to date with the bones and `mesh`.
  // Returns the number of bone matrices refused this time (not finite: the
  // last good one is kept). Cheap when nothing moved.
  int update(const SceneObject& renderer_object, const Mesh& mesh);

  // Mesh space to bound mesh space, one per bone (and identity for indices
  // the mesh uses beyond the bone list).
  const std::vector<Mat4>& palette() const { return palette_; }
  // Every bone the mesh weights is at its bind pose: the mesh draws as bound.
  bool at_rest() const { return at_rest_; }
  // The skinned mesh's box in the renderer's local space.
  const Bounds& local_bounds() const { return local_bounds_; }
  // Rises whenever the matrices change.
  uint64_t version() const { return version_; }
  // The mesh asks for more bones than the list has (logged once by the renderer).
  bool short_of_bones() const { return short_of_bones_; }
  bool warned_short = false;

  // Where vertex `v` of `mesh` lands with `palette` (mesh space), as the vertex program does it.
  static Vec3 skinned_position(const Mesh& mesh, int v, const std::vector<Mat4>& palette);
  // `bone`'s pose in `space`'s local space (through the parents when it is below it).
  static Mat4 pose_in(const SceneObject& bone, const SceneObject& space);

 private:
  void rebuild_boxes(const Mesh& mesh);
  // The local poses from a bone up to the root, as last used; a car that
  // drives moves every bone's world pose but none of these.
  struct Link {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    bool operator==(const Link&) const = default;
  };
  static bool chain(const SceneObject& bone, const SceneObject& space, std::vector<Link>& out);

  std::vector<Mat4> palette_;
  std::vector<uint64_t> bone_versions_;    // each bone's transform version last seen
  std::vector<std::vector<Link>> chains_;  // per bone; empty when it is not below the root
  std::vector<Link> scratch_;
  uint64_t root_version_ = 0;
  bool at_rest_ = true;
  bool short_of_bones_ = false;
  Bounds local_bounds_;
  uint64_t version_ = 1;
  // Per bone, the box of the vertices it pulls, as bound; `still_box_` holds
  // the vertices nothing moves.
  std::vector<Bounds> bone_boxes_;
  std::vector<bool> bone_has_box_;
  Bounds still_box_;
  bool has_still_box_ = false;
  uint64_t boxes_mesh_id_ = 0, boxes_mesh_version_ = 0;
  size_t boxes_bone_count_ = 0;
  bool boxes_dirty_ = true;
};

}  // namespace engine
