#pragma once
// Triangle geometry: positions, normals, texture coordinates, vertex colours
// and indices, split into sub-meshes (one per material). Triangles wind
// clockwise seen from their front, in the world's left-handed axes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

// The bones that move one vertex of a skinned mesh: indices into the
// renderer's bone list and how much each pulls (see MeshRenderer::set_skin).
struct BoneWeights {
  std::array<uint8_t, 4> bones{0, 0, 0, 0};
  Vec4 weights{0, 0, 0, 0};
};

struct SubMesh {
  uint32_t first_index = 0;  // into indices()
  uint32_t index_count = 0;
};

class Mesh {
 public:
  // Primitives, centred on the origin. Sizes in metres.
  static std::shared_ptr<Mesh> box(Vec3 size = {1, 1, 1});
  // Flat in x/z facing +y.
  static std::shared_ptr<Mesh> plane(Vec2 size = {10, 10});
  // Upright along y; `height` is the full height.
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2, int segments = 16);
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 16);
  // Upright along y; `height` includes both caps (at least 2 * radius).
  static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2, int segments = 16);
  // Normals, uvs and colours may be empty (normals are then computed, uvs
  // zero, colours white). Null and a log line when the arrays disagree.
  static std::shared_ptr<Mesh> from_arrays(std::vector<Vec3> positions, std::vector<Vec3> normals,
                                           std::vector<Vec2> uvs, std::vector<Color> colours,
                                           std::vector<uint32_t> indices);
  // Every mesh of a glTF 2.0 file (.gltf or .glb) merged into one, one
  // sub-mesh per primitive; null and a log line when it cannot be read.
  static std::shared_ptr<Mesh> load_gltf(const std::string& path);

  // Replaces the geometry; false (and the mesh unchanged) when the arrays disagree.
  bool set_arrays(std::vector<Vec3> positions, std::vector<Vec3> normals, std::vector<Vec2> uvs,
                  std::vector<Color> colours, std::vector<uint32_t> indices);
  void set_submeshes(std::vector<SubMesh> submeshes);
  // Makes the mesh skinned: one entry per vertex. Each vertex's weights are
  // scaled to sum 1; a vertex with none stays where it is. False (logged, the
  // mesh unchanged) when the count differs from the vertices or a weight is
  // negative or not finite. New geometry (set_arrays) drops the weights.
  bool set_bone_weights(std::vector<BoneWeights> weights);
  const std::vector<BoneWeights>& bone_weights() const { return bone_weights_; }
  bool skinned() const { return !bone_weights_.empty(); }
  // The length a bone list must have for every weighted index (0 when not skinned).
  int bones_needed() const { return bones_needed_; }

  const std::vector<Vec3>& positions() const { return positions_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec2>& uvs() const { return uvs_; }
  const std::vector<Color>& colours() const { return colours_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  // Never empty for a mesh with triangles.
  const std::vector<SubMesh>& submeshes() const { return submeshes_; }
  int vertex_count() const { return static_cast<int>(positions_.size()); }
  int triangle_count() const { return static_cast<int>(indices_.size() / 3); }
  // Local-space box around every vertex.
  const Bounds& bounds() const { return bounds_; }

  // Unique for the life of the process; the version rises with every change.
  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

  std::string name;

  Mesh();

 private:
  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<Color> colours_;
  std::vector<uint32_t> indices_;
  std::vector<SubMesh> submeshes_;
  std::vector<BoneWeights> bone_weights_;
  int bones_needed_ = 0;
  Bounds bounds_;
  uint64_t id_ = 0;
  uint64_t version_ = 1;
};

}  // namespace engine
