/*
 * Holds a mesh, its material slots and an optional skin, and works out the world box they occupy.
 * Materials are shared until material() or materials() is called, which swaps a slot's material
 * for a private clone and flags it in own_instance_. set_skin() builds a complete skin before
 * replacing the old one, and refresh_skin() then brings it up to date whenever bounds() is asked.
 * bounds() caches its box against the versions of the transform, mesh and skin. list_fields() lets
 * scene data read and write the mesh, colour and shader.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// The skin is duplicated, while mesh and materials stay shared. Every ownership flag starts false,
// even for a slot that was the source's private clone, so the first material() call on the copy
// clones again instead of editing the source's material.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o),
      mesh(o.mesh),
      skin_(o.skin_ ? std::make_unique<Skin>(*o.skin_) : nullptr),
      materials_(o.materials_),
      own_instance_(o.materials_.size(), false) {}

MeshRenderer::~MeshRenderer() = default;

// A world may have no render system, in which case there is nobody to tell.
void MeshRenderer::on_live_changed(bool live) {
  if (RenderSystem* rs = world().system<RenderSystem>()) rs->renderer_live(this, live);
}

// Both lists must keep the same length, since own_instance_[i] describes materials_[i]. The new
// slot stays null until something needs a real material.
void MeshRenderer::ensure_material_slot() {
  if (materials_.empty()) {
    materials_.push_back(nullptr);
    own_instance_.push_back(false);
  }
}

// Returns a reference, so an empty list needs a null pointer that outlives the call.
const std::shared_ptr<Material>& MeshRenderer::shared_material() const {
  static const std::shared_ptr<Material> none;
  return materials_.empty() ? none : materials_[0];
}

void MeshRenderer::set_shared_material(std::shared_ptr<Material> m) {
  ensure_material_slot();
  materials_[0] = std::move(m);
  // The incoming material belongs to the caller, so the next material() call must clone it.
  own_instance_[0] = false;
}

void MeshRenderer::set_shared_materials(std::vector<std::shared_ptr<Material>> list) {
  materials_ = std::move(list);
  own_instance_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::material() {
  ensure_material_slot();
  if (!own_instance_[0]) {
    // A null slot gets a default first, so there is something to clone; the result is named
    // "Default-Material (Instance)".
    if (!materials_[0]) materials_[0] = Material::create("Default-Material");
    auto copy = materials_[0]->clone();
    copy->name = materials_[0]->name + " (Instance)";
    materials_[0] = std::move(copy);
    own_instance_[0] = true;
  }
  return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  ensure_material_slot();
  for (size_t i = 0; i < materials_.size(); ++i) {
    // Slots already cloned are left alone, so changes made to them and pointers to them survive
    // repeated calls.
    if (own_instance_[i]) continue;
    if (!materials_[i]) materials_[i] = Material::create("Default-Material");
    auto copy = materials_[i]->clone();
    copy->name = materials_[i]->name + " (Instance)";
    materials_[i] = std::move(copy);
    own_instance_[i] = true;
  }
  return materials_;
}

// All checks work on the setup and a local skin, and skin_ is replaced only at the end. Any early
// return therefore leaves the previous skin whole. An empty bone list passes these checks.
bool MeshRenderer::set_skin(const SkinSetup& setup) {
  const std::string who = "mesh renderer '" + object().name() + "': ";
  const size_t n = setup.bones.size();
  if (n > static_cast<size_t>(kMaxSkinBones)) {
    log::error(who + std::to_string(n) + " bones, more than the " + std::to_string(kMaxSkinBones) +
               " a skin may have; the skin is left as it was");
    return false;
  }
  for (size_t i = 0; i < n; ++i)
    if (!setup.bones[i]) {
      log::error(who + "bone " + std::to_string(i) + " is missing; the skin is left as it was");
      return false;
    }
  if (!setup.bind_poses.empty() && setup.bind_poses.size() != n) {
    log::error(who + std::to_string(setup.bind_poses.size()) + " bind poses for " +
               std::to_string(n) + " bones; the skin is left as it was");
    return false;
  }
  const SceneObject& space = setup.root ? *setup.root : object();
  auto skin = std::make_unique<Skin>();
  skin->root = setup.root;
  skin->rest_mesh = setup.rest_mesh;
  // Both directions are stored, fixed at the moment of binding: where the renderer sits in the
  // root's space, and the way back.
  skin->renderer_in_root = Skin::pose_in(object(), space);
  skin->root_in_renderer = glm::inverse(skin->renderer_in_root);
  for (size_t i = 0; i < n; ++i) {
    skin->bones.emplace_back(setup.bones[i]);
    // Without given poses the bone's present pose is inverted, so that pose times the bind pose is
    // the identity and nothing moves yet. A bone at (0, 2, 0) in the root's space gets a shift of
    // (0, -2, 0).
    const Mat4 bind = setup.bind_poses.empty() ? glm::inverse(Skin::pose_in(*setup.bones[i], space))
                                               : setup.bind_poses[i];
    // Inverting a pose with zero scale gives infinities or NaN, so computed poses need this test
    // as much as given ones.
    for (int c = 0; c < 4; ++c)
      if (!is_finite(bind[c])) {
        log::error(who + "bind pose of bone '" + setup.bones[i]->name() +
                   "' is not finite; the skin is left as it was");
        return false;
      }
    skin->bind_poses.push_back(bind);
  }
  skin_ = std::move(skin);
  // Makes the cached box stale for bounds(), since the new skin's version could equal the one the
  // old skin left in the cache.
  bounds_transform_version_ = 0;
  return true;
}

void MeshRenderer::clear_skin() {
  skin_.reset();
  bounds_transform_version_ = 0;
}

// 0 also covers a skin whose mesh is missing or carries no bone weights, and tells bounds() to use
// the mesh's own box.
uint64_t MeshRenderer::refresh_skin() const {
  if (!skin_ || !mesh || !mesh->skinned()) return 0;
  const int refused = skin_->update(object(), *mesh);
  // The check logs once per renderer and counts every refusal; the skin's state is its own.
  auto* self = const_cast<MeshRenderer*>(this);
  for (int i = 0; i < refused; ++i) self->accept_input(false, "bone matrix");
  // The flag lives on the skin, so a frame by frame call warns once, and a newly set skin can warn
  // again.
  if (skin_->short_of_bones() && !skin_->warned_short) {
    skin_->warned_short = true;
    log::warn("mesh renderer '" + object().name() + "': mesh '" + mesh->name + "' weights " +
              std::to_string(mesh->bones_needed()) + " bones but the skin has " +
              std::to_string(skin_->bones.size()) + "; the others stay still");
  }
  return skin_->version();
}

// Rebuilds the box only when one of four remembered values differs. The mesh pointer is compared
// as well as its version, because two meshes can share a version number.
Bounds MeshRenderer::bounds() const {
  const SceneObject& obj = object();
  const uint64_t tv = obj.transform_version();
  const Mesh* m = mesh.get();
  const uint64_t mv = m ? m->version() : 0;
  // The skin is refreshed before the comparison, since bone movement shows only in the version it
  // returns.
  const uint64_t sv = skin_ ? refresh_skin() : 0;
  if (tv != bounds_transform_version_ || m != bounds_mesh_ || mv != bounds_mesh_version_ ||
      sv != bounds_skin_version_) {
    const Mat4& l2w = obj.local_to_world();
    if (m) {
      // A non-zero sv implies both a skin and a weighted mesh, so skin_ can be used here.
      world_bounds_ = (sv ? skin_->local_bounds() : m->bounds()).transformed(l2w);
    } else {
      // The fourth column of the matrix is the object's world position.
      Vec3 p(l2w[3]);
      world_bounds_ = {p, p};
    }
    bounds_transform_version_ = tv;
    bounds_mesh_ = m;
    bounds_mesh_version_ = mv;
    bounds_skin_version_ = sv;
  }
  return world_bounds_;
}

namespace {

// A string is a glTF path; otherwise the object's single key picks the shape. Missing or
// non-numeric sizes take defaults, so {"box": [2]} makes a box of 2 by 1 by 1. Null means the
// value was not understood or the file did not load.
std::shared_ptr<Mesh> mesh_from_json(const nlohmann::json& j) {
  auto vec = [](const nlohmann::json& a, int i, float fallback) {
    return a.is_array() && static_cast<int>(a.size()) > i && a[i].is_number() ? a[i].get<float>()
                                                                              : fallback;
  };
  if (j.is_string()) return Mesh::load_gltf(j.get<std::string>());
  if (!j.is_object() || j.size() != 1) return nullptr;
  const auto it = j.begin();
  const std::string kind = it.key();
  const nlohmann::json& v = it.value();
  if (kind == "box") return Mesh::box({vec(v, 0, 1), vec(v, 1, 1), vec(v, 2, 1)});
  if (kind == "plane") return Mesh::plane({vec(v, 0, 10), vec(v, 1, 10)});
  if (kind == "sphere") return Mesh::sphere(v.is_number() ? v.get<float>() : 0.5f);
  if (kind == "cylinder") return Mesh::cylinder(vec(v, 0, 0.5f), vec(v, 1, 2));
  if (kind == "capsule") return Mesh::capsule(vec(v, 0, 0.5f), vec(v, 1, 2));
  return nullptr;
}

}  // namespace

void MeshRenderer::list_fields(FieldList& fields) {
  // Listed so a copy of a template points at its own bones.
  if (skin_) {
    fields.add("skin_bones", skin_->bones);
    fields.add("skin_root", skin_->root);
  }
  fields.add_custom(
      "mesh",
      [this](const nlohmann::json& j) {
        // Built before mesh is touched, so a bad value leaves the current mesh in place.
        auto m = mesh_from_json(j);
        if (!m) {
          log::warn("mesh renderer: cannot make a mesh from " + j.dump());
          return false;
        }
        mesh = std::move(m);
        mesh_source_ = j.dump();
        return true;
      },
      [this]() -> nlohmann::json {
        // A mesh that was only ever assigned from code has no source text, so it is written as
        // null.
        if (!mesh || mesh_source_.empty()) return nullptr;
        // The false turns off parse exceptions.
        return nlohmann::json::parse(mesh_source_, nullptr, false);
      });
  fields.add_custom(
      "color",
      [this](const nlohmann::json& j) {
        if (!j.is_array() || j.size() < 3) return false;
        ensure_material_slot();
        if (!materials_[0]) materials_[0] = Material::create("Default-Material");
        Color c(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                j.size() > 3 ? j[3].get<float>() : 1.0f);
        // Written to the slot's material itself, without cloning, so other renderers sharing that
        // material change colour too.
        materials_[0]->color = c;
        return true;
      },
      [this]() -> nlohmann::json {
        if (materials_.empty() || !materials_[0]) return nullptr;
        Color c = materials_[0]->color;
        return nlohmann::json::array({c.r, c.g, c.b, c.a});
      });
  fields.add_custom(
      "shader",
      [this](const nlohmann::json& j) {
        if (!j.is_string()) return false;
        ensure_material_slot();
        if (!materials_[0]) materials_[0] = Material::create("Default-Material");
        return materials_[0]->set_shader(j.get<std::string>());
      },
      [this]() -> nlohmann::json {
        if (materials_.empty() || !materials_[0] || !materials_[0]->shader) return nullptr;
        return materials_[0]->shader->name();
      });
}

}  // namespace engine
