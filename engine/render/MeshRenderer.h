#pragma once
// Draws a mesh with its materials at its object's pose, and reports when any
// counting camera starts or stops seeing it (on_became_visible /
// on_became_invisible on the behaviours of its own object).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Skin.h"

namespace engine {

class RenderSystem;

// How a renderer's mesh is bound to its bones (MeshRenderer::set_skin).
struct SkinSetup {
  // The bones the mesh's bone weights index, at most kMaxSkinBones.
  std::vector<SceneObject*> bones;
  // Per bone, `root`'s space carried into the bone's space at bind time;
  // empty: bound to where the bones stand now.
  std::vector<Mat4> bind_poses;
  // The space the bones are measured in (a car's root, so a door that swings
  // carries its dent with it); null: the renderer's own object.
  SceneObject* root = nullptr;
  // Drawn instead while every bone is at its bind pose (a coarser mesh of the
  // same shape, batched with other renderers); null: the skinned mesh.
  std::shared_ptr<Mesh> rest_mesh;
};

class MeshRenderer : public Component {
  ENGINE_COMPONENT(MeshRenderer)

  MeshRenderer() = default;
  // Copies the mesh and materials; visibility starts over (unseen).
  MeshRenderer(const MeshRenderer& other);
  ~MeshRenderer() override;

  std::shared_ptr<Mesh> mesh;

  // The first material as shared with other renderers (changing it changes them all).
  const std::shared_ptr<Material>& shared_material() const;
  void set_shared_material(std::shared_ptr<Material> m);
  // This renderer's own copy of its first material, named original + " (Instance)",
  // made the first time it is asked for; later calls return the same copy.
  std::shared_ptr<Material> material();
  // Replaces the first material (the copy made by material() is dropped).
  void set_material(std::shared_ptr<Material> m) { set_shared_material(std::move(m)); }

  // Material i draws sub-mesh i (the last sub-mesh when there are fewer).
  const std::vector<std::shared_ptr<Material>>& shared_materials() const { return materials_; }
  void set_shared_materials(std::vector<std::shared_ptr<Material>> list);
  // Own copies of every material, as material() does for the first.
  const std::vector<std::shared_ptr<Material>>& materials();

  // Skinning: a mesh with bone weights (Mesh::set_bone_weights) is drawn with
  // each vertex moved as its bones have moved since bind time, blended by its
  // weights. False (logged, the last good skin kept) with more than
  // kMaxSkinBones bones, a bone missing, a bind pose per bone missing or not
  // finite. A bone matrix that comes out non-finite later is refused the same
  // way: the bone keeps its last good pull.
  bool set_skin(const SkinSetup& setup);
  void clear_skin();
  // Null when not skinned.
  const Skin* skin() const { return skin_.get(); }

  // The mesh's box carried to world space (a point at the object when there is
  // no mesh); for a skinned mesh, around where its bones have taken it.
  Bounds bounds() const;
  // Seen by at least one counting camera in the last visibility pass.
  bool is_visible() const { return visible_; }

  // Scene files: "mesh" is {"box": [x, y, z]}, {"plane": [w, d]}, {"sphere": r},
  // {"cylinder": [r, h]}, {"capsule": [r, h]} or a glTF path; "color" and
  // "shader" set the first material.
  void list_fields(FieldList& fields) override;

 protected:
  void on_live_changed(bool live) override;

 private:
  friend class RenderSystem;
  friend class VisibilityGrid;
  void ensure_material_slot();
  // Brings the skin up to date; the version of its box (0 when not skinned).
  uint64_t refresh_skin() const;

  // Runtime state of the visibility pass (never copied). The fields read for
  // every renderer every frame come first, next to `mesh`, to share its memory.
  mutable uint64_t bounds_transform_version_ = 0;
  mutable const Mesh* bounds_mesh_ = nullptr;
  mutable uint64_t bounds_mesh_version_ = 0;
  mutable Bounds world_bounds_;
  mutable uint64_t bounds_skin_version_ = 0;
  std::unique_ptr<Skin> skin_;
  uint32_t query_stamp_ = 0;  // last grid query that visited it
  uint32_t seen_stamp_ = 0;
  bool visible_ = false;
  // Grid cells covered, inclusive; `in_grid` false when not placed yet.
  bool in_grid_ = false;
  bool in_large_list_ = false;
  int cell_x0_ = 0, cell_z0_ = 0, cell_x1_ = 0, cell_z1_ = 0;
  float placed_min_y_ = 0, placed_max_y_ = 0;  // heights given to those cells since placed
  int slot_ = -1;  // index in the render system's list, -1 when not registered
  uint64_t serial_ = 0;
  // Lights chosen for this frame (indices into the frame's light list, -1 for none).
  int light_slots_[4] = {-1, -1, -1, -1};
  uint64_t lights_frame_ = 0;

  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> own_instance_;  // materials_[i] is this renderer's own copy
  std::string mesh_source_;         // the scene file's "mesh" value (JSON text), when read from one
};

}  // namespace engine
