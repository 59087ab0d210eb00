// glTF 2.0 import. glTF is right-handed (-z forward in its cameras, +z out of
// the screen); our world is left-handed, so z is negated and the winding flipped.
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

#ifdef BOULEVARD_HAVE_TINYGLTF
#include <tiny_gltf.h>

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#endif

namespace engine {

#ifdef BOULEVARD_HAVE_TINYGLTF
namespace {

// Reads accessor `index` as floats, `width` components a element; false when unusable.
bool read_floats(const tinygltf::Model& model, int index, int width, std::vector<float>& out) {
  // An attribute the primitive lacks arrives here as -1, so absent and unusable data look the same
  // to the caller.
  if (index < 0 || index >= static_cast<int>(model.accessors.size())) return false;
  const tinygltf::Accessor& acc = model.accessors[index];
  // Integer components are refused too, so texture coordinates packed as unsigned shorts return
  // false and the caller uses its fallback.
  if (acc.bufferView < 0 || acc.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) return false;
  const tinygltf::BufferView& view = model.bufferViews[acc.bufferView];
  const tinygltf::Buffer& buf = model.buffers[view.buffer];
  // tinygltf gives the view's own stride, or the packed element size when the view sets none, and
  // -1 for an invalid layout.
  int stride = acc.ByteStride(view);
  if (stride <= 0) return false;
  size_t start = view.byteOffset + acc.byteOffset;
  // The last element needs only its own bytes, not a full stride: 3 positions at stride 32 need
  // start + 64 + 12 bytes. Testing count first keeps count - 1 from wrapping below zero.
  if (acc.count > 0 && start + (acc.count - 1) * stride + width * sizeof(float) > buf.data.size())
    return false;
  out.resize(acc.count * width);
  for (size_t i = 0; i < acc.count; ++i)
    std::memcpy(&out[i * width], &buf.data[start + i * stride], width * sizeof(float));
  return true;
}

// Widens 8, 16 or 32 bit unsigned indices to 32 bits. They stay relative to their own primitive;
// Merge::primitive adds the offset. An empty accessor gives true and an empty list.
bool read_indices(const tinygltf::Model& model, int index, std::vector<uint32_t>& out) {
  if (index < 0 || index >= static_cast<int>(model.accessors.size())) return false;
  const tinygltf::Accessor& acc = model.accessors[index];
  if (acc.bufferView < 0) return false;
  const tinygltf::BufferView& view = model.bufferViews[acc.bufferView];
  const tinygltf::Buffer& buf = model.buffers[view.buffer];
  int size = tinygltf::GetComponentSizeInBytes(acc.componentType);
  int stride = acc.ByteStride(view);
  if (size <= 0 || stride <= 0) return false;
  size_t start = view.byteOffset + acc.byteOffset;
  if (acc.count > 0 && start + (acc.count - 1) * stride + size > buf.data.size()) return false;
  out.resize(acc.count);
  for (size_t i = 0; i < acc.count; ++i) {
    const unsigned char* p = &buf.data[start + i * stride];
    switch (acc.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        out[i] = *p;
        break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        // Copied bytewise because p need not be aligned for a 16 bit read.
        std::memcpy(&v, p, 2);
        out[i] = v;
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        std::memcpy(&out[i], p, 4);
        break;
      // Here out is already sized and zero filled, so its contents count only when the result is
      // true.
      default:
        return false;
    }
  }
  return true;
}

// The node's transform relative to its parent, still in glTF space. A full matrix wins over
// separate parts; both glTF and glm store columns first, so its numbers are copied in order.
Mat4 node_matrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[i]);
    return m;
  }
  // Builds translation * rotation * scale, so scale acts first: with translation (5, 0, 0) and
  // scale 2, the point (1, 0, 0) lands at (7, 0, 0).
  Mat4 m(1.0f);
  if (node.translation.size() == 3)
    m = glm::translate(m, Vec3(node.translation[0], node.translation[1], node.translation[2]));
  // glTF stores x, y, z, w while this constructor takes w first.
  if (node.rotation.size() == 4)
    m = m * glm::mat4_cast(
                Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                     static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
  if (node.scale.size() == 3) m = glm::scale(m, Vec3(node.scale[0], node.scale[1], node.scale[2]));
  return m;
}

// Gathers the primitives of a file into one vertex and index list. p, n, uv and col grow together,
// one entry a vertex, and subs holds one index range for each primitive that gave triangles.
struct Merge {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<Color> col;
  std::vector<uint32_t> idx;
  std::vector<SubMesh> subs;
  int skipped = 0;
  bool every_normal = true;  // else normals are computed from the triangles

  void primitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const Mat4& m) {
    // -1 is tinygltf's unset mode and counts as triangles, the glTF default.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
      ++skipped;
      return;
    }
    std::vector<float> pos, nrm, tex, colour;
    auto attr = [&](const char* name) {
      auto it = prim.attributes.find(name);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    if (!read_floats(model, attr("POSITION"), 3, pos)) {
      ++skipped;
      return;
    }
    size_t count = pos.size() / 3;
    bool has_n = read_floats(model, attr("NORMAL"), 3, nrm) && nrm.size() == count * 3;
    // One primitive without normals turns this off for the whole mesh, and load_gltf then drops
    // the normals of all of them.
    every_normal = every_normal && has_n;
    bool has_uv = read_floats(model, attr("TEXCOORD_0"), 2, tex) && tex.size() == count * 2;
    bool has_c = read_floats(model, attr("COLOR_0"), 4, colour) && colour.size() == count * 4;
    std::vector<uint32_t> local;
    if (prim.indices >= 0) {
      // Indices are read before anything is appended, so a skipped primitive leaves no stray
      // vertices behind.
      if (!read_indices(model, prim.indices, local)) {
        ++skipped;
        return;
      }
    } else {
      // Without indices the vertices form triangles in order: 0 1 2, then 3 4 5.
      for (uint32_t i = 0; i < count; ++i) local.push_back(i);
    }
    // File indices start at 0 in each primitive. With 24 vertices already gathered, local index 3
    // becomes 27.
    const uint32_t base = static_cast<uint32_t>(p.size());
    // The inverse transpose keeps normals perpendicular to their surface when the node scales its
    // axes unequally.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = 0; i < count; ++i) {
      Vec3 v = Vec3(m * Vec4(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2], 1));
      // z is negated only after the node transform, because the node matrices are still
      // right-handed.
      p.push_back({v.x, v.y, -v.z});
      // The placeholder keeps n as long as p; every_normal is already false in that case, so it
      // never reaches the mesh.
      Vec3 nn = has_n ? glm::normalize(nm * Vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]))
                      : Vec3(0, 1, 0);
      n.push_back({nn.x, nn.y, -nn.z});
      uv.push_back(has_uv ? Vec2(tex[i * 2], tex[i * 2 + 1]) : Vec2(0));
      col.push_back(
          has_c ? Color(colour[i * 4], colour[i * 4 + 1], colour[i * 4 + 2], colour[i * 4 + 3])
                : Color());
    }
    SubMesh sub{static_cast<uint32_t>(idx.size()), 0};
    // A leftover of one or two indices is ignored: 7 indices give 2 triangles.
    for (size_t t = 0; t + 2 < local.size(); t += 3) {
      // Checked before base is added, since afterwards a bad index could land on another
      // primitive's vertex.
      if (local[t] >= count || local[t + 1] >= count || local[t + 2] >= count) continue;
      // Mirroring z reverses the winding: swap two corners to face outwards again.
      idx.insert(idx.end(), {base + local[t], base + local[t + 2], base + local[t + 1]});
    }
    // Counted from what was appended, because dropped triangles make it smaller than local.size().
    sub.index_count = static_cast<uint32_t>(idx.size()) - sub.first_index;
    // A primitive left with no triangles gets no sub-mesh, so later sub-mesh numbers move down by
    // one.
    if (sub.index_count > 0) subs.push_back(sub);
  }

  // Walks the tree depth first, baking each node's full transform into its vertices; a mesh used
  // by two nodes is therefore added twice. The depth limit ends the recursion if nodes form a
  // cycle.
  void node(const tinygltf::Model& model, int index, const Mat4& parent, int depth) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64) return;
    const tinygltf::Node& nd = model.nodes[index];
    Mat4 m = parent * node_matrix(nd);
    if (nd.mesh >= 0 && nd.mesh < static_cast<int>(model.meshes.size()))
      for (const auto& prim : model.meshes[nd.mesh].primitives) primitive(model, prim, m);
    for (int c : nd.children) node(model, c, m, depth + 1);
  }
};

}  // namespace

std::shared_ptr<Mesh> Mesh::load_gltf(const std::string& path) {
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  // The length test keeps size() - 4 from wrapping on short paths.
  bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                   : loader.LoadASCIIFromFile(&model, &err, &warn, path);
  if (!ok) {
    log::error("mesh: cannot read glTF '" + path + "': " + (err.empty() ? warn : err));
    return nullptr;
  }
  Merge merge;
  int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (scene < static_cast<int>(model.scenes.size())) {
    for (int n : model.scenes[scene].nodes) merge.node(model, n, Mat4(1.0f), 0);
  } else {
    // With no scene to walk there are no node transforms, so each mesh is taken once, where it was
    // modelled.
    for (const auto& mesh : model.meshes)
      for (const auto& prim : mesh.primitives) merge.primitive(model, prim, Mat4(1.0f));
  }
  if (merge.skipped > 0)
    log::warn("mesh: '" + path + "': " + std::to_string(merge.skipped) +
              " primitive(s) without usable triangles skipped");
  if (merge.idx.empty()) {
    log::error("mesh: glTF '" + path + "' holds no triangles");
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = path;
  // Empties the list as a whole, as it may mix real normals with placeholders.
  if (!merge.every_normal) merge.n.clear();
  if (!mesh->set_arrays(std::move(merge.p), std::move(merge.n), std::move(merge.uv),
                        std::move(merge.col), std::move(merge.idx)))
    return nullptr;
  // The ranges refer to the index list handed over just above, so they are set only once that list
  // is accepted.
  mesh->set_submeshes(std::move(merge.subs));
  return mesh;
}

#else

// Same signature as the real loader, so callers build either way and handle a null mesh as for any
// failed load.
std::shared_ptr<Mesh> Mesh::load_gltf(const std::string& path) {
  log::error("mesh: cannot read '" + path + "': this build has no glTF support (tinygltf)");
  return nullptr;
}

#endif

}  // namespace engine
