/*
 * Makes a car's body bend with its deformation bones. damage_bones gathers the bones in number
 * order, and skin_car_body checks them before it touches any renderer. Each body mesh is then cut
 * into smaller triangles by Cutter, given bone weights by weigh in the car's space, and set on its
 * renderer with a skin. Finished meshes are shared through a cache keyed by source mesh, pose,
 * bone places and shape settings. The uncut mesh is kept as the skin's rest mesh, so skinning a
 * car again does not cut an already cut body.
 */
#include "content/templates/CarSkin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "content/templates/CarRigData.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skin.h"

namespace content {

using engine::BoneWeights;
using engine::Mat4;
using engine::Mesh;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kMaxPasses = 16;
constexpr size_t kMaxTriangles = 40000;  // a body never needs so many; a guard against bad input

// ---- Cutting panels finer ------------------------------------------------------------

struct Tri {
  // Indices into the Cutter's vertex arrays; their order is the winding, which every split must
  // keep.
  uint32_t v[3];
  uint32_t submesh;
};

// Splits every side longer than `max_edge` at its middle, pass after pass. A
// side is split or not by its length alone, so the two triangles along it,
// and the two faces of a box's edge, always agree: the surface stays closed.
class Cutter {
 public:
  // Works on copies, so the source mesh stays as it is. Lengths are compared squared to spare the
  // root, and an incomplete triple at the end of a submesh is dropped.
  Cutter(const Mesh& src, float max_edge)
      : p_(src.positions()),
        n_(src.normals()),
        uv_(src.uvs()),
        c_(src.colours()),
        max2_(max_edge * max_edge) {
    const auto& idx = src.indices();
    const auto& subs = src.submeshes();
    for (uint32_t s = 0; s < subs.size(); ++s)
      for (uint32_t i = subs[s].first_index; i + 2 < subs[s].first_index + subs[s].index_count;
           i += 3)
        tris_.push_back({{idx[i], idx[i + 1], idx[i + 2]}, s});
    submesh_count_ = static_cast<uint32_t>(subs.size());
  }

  void run() {
    // The triangle limit is tested between passes, so the last pass may overshoot it, up to four
    // times. Stopping inside a pass would leave some triangles split and their neighbours not,
    // opening the surface.
    for (int pass = 0; pass < kMaxPasses && tris_.size() < kMaxTriangles; ++pass)
      if (!split_pass()) break;
  }

  // Call once, after run: it moves the vertex arrays out of the cutter. Triangles are regrouped so
  // each submesh is one unbroken index range, and an empty submesh keeps its place so the
  // numbering still matches the source.
  std::shared_ptr<Mesh> finish(const std::string& name) {
    std::vector<uint32_t> idx;
    std::vector<engine::SubMesh> subs;
    for (uint32_t s = 0; s < submesh_count_; ++s) {
      engine::SubMesh sm{static_cast<uint32_t>(idx.size()), 0};
      for (const Tri& t : tris_)
        if (t.submesh == s) idx.insert(idx.end(), {t.v[0], t.v[1], t.v[2]});
      sm.index_count = static_cast<uint32_t>(idx.size()) - sm.first_index;
      subs.push_back(sm);
    }
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->set_arrays(std::move(p_), std::move(n_), std::move(uv_), std::move(c_), std::move(idx));
    m->set_submeshes(std::move(subs));
    return m;
  }

 private:
  bool long_side(uint32_t a, uint32_t b) const {
    const Vec3 d = p_[a] - p_[b];
    return glm::dot(d, d) > max2_;
  }
  float dist2(uint32_t a, uint32_t b) const {
    const Vec3 d = p_[a] - p_[b];
    return glm::dot(d, d);
  }
  // Returns the vertex halfway along a side, making it on first request. The smaller index goes in
  // the key's high half, so 7-3 and 3-7 find the same vertex and neighbouring triangles share it.
  uint32_t middle(uint32_t a, uint32_t b) {
    const uint64_t key = (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
    auto it = middles_.find(key);
    if (it != middles_.end()) return it->second;
    p_.push_back((p_[a] + p_[b]) * 0.5f);
    const Vec3 n = n_[a] + n_[b];
    // Opposite normals cancel out and cannot be normalised; the first corner's normal stands in.
    n_.push_back(glm::dot(n, n) > 1e-12f ? glm::normalize(n) : n_[a]);
    uv_.push_back((uv_[a] + uv_[b]) * 0.5f);
    const engine::Vec4 c = (c_[a].vec() + c_[b].vec()) * 0.5f;
    c_.push_back(engine::Color(c.x, c.y, c.z, c.w));
    const uint32_t m = static_cast<uint32_t>(p_.size() - 1);
    middles_[key] = m;
    return m;
  }
  // Splits every side that is too long once, and returns false when none was, which ends run.
  bool split_pass() {
    // All triangles along a long side split in the same pass, so its middle is never asked for
    // again later.
    middles_.clear();
    std::vector<Tri> out;
    out.reserve(tris_.size() * 2);
    bool any = false;
    for (Tri t : tris_) {
      bool split[3];
      int count = 0;
      // split[k] belongs to the side from corner k to the next one.
      for (int k = 0; k < 3; ++k) count += split[k] = long_side(t.v[k], t.v[(k + 1) % 3]);
      if (count == 0) {
        out.push_back(t);
        continue;
      }
      any = true;
      // Turn the corners (keeping the winding) so the split sides come first.
      for (int turn = 0; turn < 3 && !(split[0] && (count == 1 || split[1] || count == 3));
           ++turn) {
        // Corners and flags turn together so that split[k] still matches its side. With sides 0
        // and 2 long, the flags 1,0,1 become 0,1,1 and then 1,1,0, where the loop stops.
        std::rotate(t.v, t.v + 1, t.v + 3);
        std::rotate(split, split + 1, split + 3);
      }
      const uint32_t a = t.v[0], b = t.v[1], c = t.v[2], s = t.submesh;
      const uint32_t ab = middle(a, b);
      if (count == 1) {
        out.push_back({{a, ab, c}, s});
        out.push_back({{ab, b, c}, s});
      } else if (count == 2) {
        const uint32_t bc = middle(b, c);
        // Cuts off corner b, which lies between the two split sides.
        out.push_back({{ab, b, bc}, s});
        // The four-sided rest, cut along its shorter diagonal.
        if (dist2(a, bc) < dist2(ab, c)) {
          // Either diagonal runs inside the old triangle, so the choice cannot disturb a
          // neighbour; the shorter one avoids thin slivers.
          out.push_back({{a, ab, bc}, s});
          out.push_back({{a, bc, c}, s});
        } else {
          out.push_back({{a, ab, c}, s});
          out.push_back({{ab, bc, c}, s});
        }
      } else {
        const uint32_t bc = middle(b, c), ca = middle(c, a);
        // Three corner triangles and one in the middle, each with sides half as long.
        out.push_back({{a, ab, ca}, s});
        out.push_back({{ab, b, bc}, s});
        out.push_back({{ca, bc, c}, s});
        out.push_back({{ab, bc, ca}, s});
      }
    }
    tris_ = std::move(out);
    return any;
  }

  // Entry i of positions, normals, uvs and colours describes the same vertex, so the four must
  // always grow together.
  std::vector<Vec3> p_, n_;
  std::vector<Vec2> uv_;
  std::vector<engine::Color> c_;
  std::vector<Tri> tris_;
  uint32_t submesh_count_ = 1;
  std::unordered_map<uint64_t, uint32_t> middles_;
  float max2_;
};

// ---- Weights -----------------------------------------------------------------------------

// How much a bone `d` metres away pulls: all of it at the bone, smoothly nothing at the falloff.
float pull(float d, float falloff) {
  // Also catches a falloff of zero or less, before the division below. Halfway to the falloff the
  // pull is (1 - 0.25)^2 = 0.5625.
  if (d >= falloff) return 0;
  const float x = 1 - (d * d) / (falloff * falloff);
  return x * x;
}

// Bone 0 is the car itself; bone j + 1 is bones[j]. `in_car` carries the
// mesh's vertices into the car's space; `bone_at` are the bones there.
std::vector<BoneWeights> weigh(const Mesh& mesh, const Mat4& in_car,
                               const std::vector<Vec3>& bone_at, const CarSkinShape& shape) {
  // Slot 0 is the car's own, so at most three deformation bones fit beside it.
  const int keep = std::clamp(shape.bones_per_vertex, 1, 3);
  std::vector<BoneWeights> out(mesh.vertex_count());
  std::vector<std::pair<float, int>> near;
  for (int v = 0; v < mesh.vertex_count(); ++v) {
    const Vec3 p = Vec3(in_car * engine::Vec4(mesh.positions()[v], 1));
    near.clear();
    for (size_t j = 0; j < bone_at.size(); ++j) {
      const float w = pull(glm::distance(p, bone_at[j]), shape.falloff);
      if (w > 0) near.push_back({w, static_cast<int>(j) + 1});
    }
    // Fewer bones than `keep` may reach this vertex, and partial_sort must not be told to sort
    // past the end.
    const size_t n = std::min(near.size(), static_cast<size_t>(keep));
    std::partial_sort(near.begin(), near.begin() + n, near.end(),
                      [](const auto& x, const auto& y) { return x.first > y.first; });
    float total = 0;
    for (size_t k = 0; k < n; ++k) total += near[k].first;
    // Pulls are scaled down only when they add up to more than 1. Pulls of 0.9 and 0.6 become 0.6
    // and 0.4 and the car holds nothing; 0.3 and 0.2 stay as they are and the car holds 0.5.
    const float scale = total > 1 ? 1 / total : 1;
    BoneWeights& w = out[v];
    w.bones[0] = 0;
    w.weights[0] = std::max(0.0f, 1 - total * scale);  // what the car holds still
    for (size_t k = 0; k < n; ++k) {
      // Stored in 8 bits, so bone numbers must stay below 256; the bone limit in skin_car_body has
      // to respect that.
      w.bones[k + 1] = static_cast<uint8_t>(near[k].second);
      w.weights[k + 1] = near[k].first * scale;
    }
  }
  return out;
}

// ---- Which renderers ---------------------------------------------------------------------

bool below(const SceneObject* o, const SceneObject* top) {
  // An object counts as below itself, so a skipped wheel's own renderer is left out along with its
  // children's.
  for (; o; o = o->parent())
    if (o == top) return true;
  return false;
}

// Renderers of the car's body: all but the spinning wheels and markers.
std::vector<MeshRenderer*> body_renderers(SceneObject* car) {
  std::vector<const SceneObject*> skip;
  if (auto* rig = car->get_component<CarRigData>()) {
    for (const auto* list : {&rig->WheelTransform, &rig->AIWheels, &rig->Wheels})
      for (const auto& w : *list)
        if (w) skip.push_back(w.get());
    if (rig->DriverSeatPoint) skip.push_back(rig->DriverSeatPoint.get());
  }
  std::vector<MeshRenderer*> out;
  for (MeshRenderer* r : car->get_components_in_children<MeshRenderer>(true)) {
    // Only a mesh with no size in all three directions is dropped; a flat panel stays.
    if (!r->mesh || r->mesh->triangle_count() == 0 || r->mesh->bounds().size() == Vec3(0)) continue;
    const SceneObject* o = &r->object();
    if (std::any_of(skip.begin(), skip.end(), [&](const SceneObject* s) { return below(o, s); }))
      continue;
    out.push_back(r);
  }
  return out;
}

// ---- Shared meshes -----------------------------------------------------------------------

// Copies of one template, and templates with the same body and bones, share
// their skinned meshes: made once per source mesh, pose and bone places.
std::string mesh_key(const Mesh& src, const Mat4& in_car, const std::vector<Vec3>& bone_at,
                     const CarSkinShape& shape) {
  // The version is part of the key so that a changed source mesh does not get skinned data made
  // from its old shape.
  std::string key = std::to_string(src.id()) + ":" + std::to_string(src.version());
  char buf[32];
  auto add = [&](float x) {
    std::snprintf(buf, sizeof buf, ",%.4f", x);
    key += buf;
  };
  // The bottom row of a pose is always 0, 0, 0, 1, so three rows of each column are enough.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) add(in_car[c][r]);
  for (const Vec3& b : bone_at) {
    add(b.x);
    add(b.y);
    add(b.z);
  }
  add(shape.falloff);
  add(shape.max_edge);
  add(static_cast<float>(shape.bones_per_vertex));
  return key;
}

// The cache holds weak pointers: a mesh lives only as long as something uses it, and an expired
// entry is built anew under the same key.
std::shared_ptr<Mesh> skinned_mesh(const Mesh& src, const Mat4& in_car,
                                   const std::vector<Vec3>& bone_at, const CarSkinShape& shape) {
  static std::map<std::string, std::weak_ptr<Mesh>> cache;
  const std::string key = mesh_key(src, in_car, bone_at, shape);
  if (auto kept = cache[key].lock()) return kept;
  // The floor stops a zero or tiny max_edge from cutting until the pass or triangle limit. Sides
  // are measured in the mesh's own space, before in_car is applied.
  Cutter cut(src, std::max(shape.max_edge, 0.02f));
  cut.run();
  std::shared_ptr<Mesh> m = cut.finish(src.name + " (skinned)");
  // Must follow the cutting, since the new vertices need weights too.
  m->set_bone_weights(weigh(*m, in_car, bone_at, shape));
  cache[key] = m;
  return m;
}

// Reads the number from names such as "DmgBone.0" or "DmgBone_12", giving 0 and 12. Anything else
// gives -1, including a missing digit or a trailing letter as in "DmgBone.3a".
int index_after(const std::string& name) {
  static const std::string kPrefix = "DmgBone";
  if (name.compare(0, kPrefix.size(), kPrefix) != 0 || name.size() < kPrefix.size() + 2) return -1;
  const char sep = name[kPrefix.size()];
  if (sep != '.' && sep != '_') return -1;
  int value = 0;
  for (size_t i = kPrefix.size() + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    value = value * 10 + (name[i] - '0');
  }
  return value;
}

// Searches the whole tree below o, going on beneath a bone once it is found; o itself is not
// tested.
void collect_bones(SceneObject* o, std::vector<std::pair<int, SceneObject*>>& out) {
  for (SceneObject* ch : o->children()) {
    const int i = index_after(ch->name());
    if (i >= 0) out.push_back({i, ch});
    collect_bones(ch, out);
  }
}

}  // namespace

std::vector<SceneObject*> damage_bones(SceneObject* car) {
  std::vector<std::pair<int, SceneObject*>> found;
  if (car) collect_bones(car, found);
  // Sorts by value, so 10 comes after 2, and bones with equal numbers keep their tree order. Gaps
  // close up: numbers 0, 2 and 5 land at places 0, 1 and 2.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SceneObject*> out;
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

// Returns how many renderers took the skin. A null car, too many bones, or a bone that is null or
// outside the car gives 0 and leaves every renderer unchanged.
int skin_car_body(SceneObject* car, const std::vector<SceneObject*>& bones,
                  const CarSkinShape& shape) {
  if (!car) return 0;
  const std::string who = "car '" + car->name() + "': ";
  // The car itself is the first bone: it holds what no dent reaches.
  if (static_cast<int>(bones.size()) + 1 > engine::kMaxSkinBones) {
    engine::log::error(who + std::to_string(bones.size()) + " deformation bones, more than the " +
                       std::to_string(engine::kMaxSkinBones - 1) +
                       " a body can bend with; the body stays rigid");
    return 0;
  }
  std::vector<Vec3> bone_at;
  for (size_t i = 0; i < bones.size(); ++i) {
    if (!bones[i] || !below(bones[i], car)) {
      engine::log::error(
          who + "deformation bone " + std::to_string(i) +
          (bones[i] ? " '" + bones[i]->name() + "' is not part of it" : " is missing") +
          "; the body stays rigid");
      return 0;
    }
    // Column 3 of the pose is its translation: where the bone sits in the car's space right now,
    // so bones must be in their undented places when this is called.
    bone_at.push_back(Vec3(engine::Skin::pose_in(*bones[i], *car)[3]));
  }
  engine::SkinSetup setup;
  // The order must match weigh: the car is bone 0 and bones[j] is j + 1.
  setup.bones.push_back(car);
  setup.bones.insert(setup.bones.end(), bones.begin(), bones.end());
  setup.root = car;
  int skinned = 0;
  for (MeshRenderer* r : body_renderers(car)) {
    // A body skinned again starts from its plain boxes.
    std::shared_ptr<Mesh> plain =
        r->skin() && r->skin()->rest_mesh ? r->skin()->rest_mesh : r->mesh;
    const Mat4 in_car = engine::Skin::pose_in(r->object(), *car);
    std::shared_ptr<Mesh> bent = skinned_mesh(*plain, in_car, bone_at, shape);
    // The one setup serves all renderers; only the rest mesh differs between them.
    setup.rest_mesh = plain;
    r->mesh = bent;
    if (r->set_skin(setup)) {
      ++skinned;
    } else {
      // Without a skin the cut mesh has no use, so the renderer goes back to its plain one.
      r->mesh = plain;
    }
  }
  return skinned;
}

}  // namespace content
