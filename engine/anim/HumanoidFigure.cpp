/*
 * Builds a box-and-capsule person under a character object, or refits one built before. Two tables
 * hold the design at a reference height: the bone offsets and the pieces that clothe each bone.
 * build_humanoid first creates or finds the bone objects and registers them with the Skeleton,
 * then gives each bone one mesh with a material per piece, and captures the rest pose last. Meshes
 * and materials come from caches keyed by their rounded values, so figures that look alike share
 * them.
 */
#include "engine/anim/HumanoidFigure.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/anim/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

using B = HumanBone;
constexpr float kReferenceHeight = 1.8f;  // metres: the layout below is drawn for this height

// build_humanoid looks up each parent through the skeleton while it walks this table, so a bone
// listed before its parent would find no parent registered by this pass.
struct BoneLayout {
  B bone;
  Vec3 offset;  // metres from the parent bone at the reference height
};

// Parents come before children.
constexpr BoneLayout kLayout[] = {
    {B::Hips, {0, 0.95f, 0}},
    {B::Spine, {0, 0.10f, 0}},
    {B::Chest, {0, 0.15f, 0}},
    {B::UpperChest, {0, 0.15f, 0}},
    {B::Neck, {0, 0.17f, 0}},
    {B::Head, {0, 0.08f, 0}},
    {B::LeftUpperArm, {-0.19f, 0.12f, 0}},
    {B::LeftLowerArm, {0, -0.28f, 0}},
    {B::LeftHand, {0, -0.25f, 0}},
    {B::RightUpperArm, {0.19f, 0.12f, 0}},
    {B::RightLowerArm, {0, -0.28f, 0}},
    {B::RightHand, {0, -0.25f, 0}},
    {B::LeftUpperLeg, {-0.1f, -0.04f, 0}},
    {B::LeftLowerLeg, {0, -0.43f, 0}},
    {B::LeftFoot, {0, -0.42f, 0}},
    {B::RightUpperLeg, {0.1f, -0.04f, 0}},
    {B::RightLowerLeg, {0, -0.43f, 0}},
    {B::RightFoot, {0, -0.42f, 0}},
};

enum class Cloth { Skin, Hair, Shirt, Trousers, Shoes, Cap };
enum class Shape { Box, Capsule };

struct PartLayout {
  B bone;
  Shape shape;
  Vec3 size;    // box: edge lengths; capsule: (radius, height, -) in metres at reference height
  Vec3 center;  // metres from the bone
  Cloth cloth;
};

// Several pieces on one bone become sub-meshes of the bone's one mesh.
constexpr PartLayout kParts[] = {
    {B::Hips, Shape::Box, {0.32f, 0.18f, 0.2f}, {0, 0, 0}, Cloth::Trousers},
    {B::Spine, Shape::Box, {0.3f, 0.15f, 0.18f}, {0, 0.075f, 0}, Cloth::Shirt},
    {B::Chest, Shape::Box, {0.34f, 0.16f, 0.2f}, {0, 0.08f, 0}, Cloth::Shirt},
    {B::UpperChest, Shape::Box, {0.4f, 0.17f, 0.22f}, {0, 0.085f, 0}, Cloth::Shirt},
    {B::Neck, Shape::Capsule, {0.05f, 0.12f, 0}, {0, 0.04f, 0}, Cloth::Skin},
    {B::Head, Shape::Box, {0.2f, 0.24f, 0.22f}, {0, 0.11f, 0}, Cloth::Skin},
    {B::Head, Shape::Box, {0.21f, 0.06f, 0.23f}, {0, 0.22f, -0.005f}, Cloth::Hair},
    {B::LeftUpperArm, Shape::Capsule, {0.055f, 0.3f, 0}, {0, -0.14f, 0}, Cloth::Shirt},
    {B::LeftLowerArm, Shape::Capsule, {0.045f, 0.27f, 0}, {0, -0.125f, 0}, Cloth::Skin},
    {B::LeftHand, Shape::Box, {0.06f, 0.1f, 0.04f}, {0, -0.05f, 0}, Cloth::Skin},
    {B::RightUpperArm, Shape::Capsule, {0.055f, 0.3f, 0}, {0, -0.14f, 0}, Cloth::Shirt},
    {B::RightLowerArm, Shape::Capsule, {0.045f, 0.27f, 0}, {0, -0.125f, 0}, Cloth::Skin},
    {B::RightHand, Shape::Box, {0.06f, 0.1f, 0.04f}, {0, -0.05f, 0}, Cloth::Skin},
    {B::LeftUpperLeg, Shape::Capsule, {0.075f, 0.45f, 0}, {0, -0.215f, 0}, Cloth::Trousers},
    {B::LeftLowerLeg, Shape::Capsule, {0.06f, 0.44f, 0}, {0, -0.21f, 0}, Cloth::Trousers},
    {B::LeftFoot, Shape::Box, {0.1f, 0.07f, 0.25f}, {0, -0.025f, 0.06f}, Cloth::Shoes},
    {B::RightUpperLeg, Shape::Capsule, {0.075f, 0.45f, 0}, {0, -0.215f, 0}, Cloth::Trousers},
    {B::RightLowerLeg, Shape::Capsule, {0.06f, 0.44f, 0}, {0, -0.21f, 0}, Cloth::Trousers},
    {B::RightFoot, Shape::Box, {0.1f, 0.07f, 0.25f}, {0, -0.025f, 0.06f}, Cloth::Shoes},
};
// Kept out of kParts because the cap is optional; build_humanoid adds it as one more piece on the
// head.
constexpr Vec3 kCapSize{0.23f, 0.06f, 0.3f};  // metres, the peaked cap at reference height
constexpr Vec3 kCapCenter{0, 0.25f, 0.03f};   // metres above the head bone

struct Piece {
  Shape shape;
  Vec3 size;    // metres
  Vec3 center;  // metres from the bone
};

// One bone's pieces as one mesh, a sub-mesh per piece, shared between figures
// of the same sizes while any figure uses it.
std::shared_ptr<Mesh> bone_mesh(const std::vector<Piece>& pieces) {
  static std::map<std::string, std::weak_ptr<Mesh>> cache;
  std::string key;
  for (const Piece& p : pieces) {
    char k[128];
    // Three decimals round sizes to the millimetre, so pieces that differ by less than that can
    // share a mesh. The shape comes first, since a box and a capsule may have the same numbers.
    std::snprintf(k, sizeof k, "%d %.3f %.3f %.3f %.3f %.3f %.3f|", static_cast<int>(p.shape),
                  p.size.x, p.size.y, p.size.z, p.center.x, p.center.y, p.center.z);
    key += k;
  }
  // The cache holds weak pointers, so it keeps no mesh alive; an expired entry fails the lock and
  // is overwritten below.
  if (auto m = cache[key].lock()) return m;
  std::vector<Vec3> pos, nrm;
  std::vector<Vec2> uv;
  std::vector<Color> col;
  std::vector<uint32_t> idx;
  std::vector<SubMesh> subs;
  for (const Piece& p : pieces) {
    // A capsule must be at least as tall as its two round ends. The neck at reference height with
    // girth 1.3 has radius 0.065 and height 0.12, so the height is raised to 0.13.
    auto m = p.shape == Shape::Box ? Mesh::box(p.size)
                                   : Mesh::capsule(p.size.x, std::max(p.size.y, 2 * p.size.x), 8);
    // Each piece's indices count from zero, so they are shifted by the vertices already gathered;
    // this must be read before the piece's own positions are appended.
    auto base = static_cast<uint32_t>(pos.size());
    SubMesh sub{static_cast<uint32_t>(idx.size()), static_cast<uint32_t>(m->indices().size())};
    for (Vec3 v : m->positions()) pos.push_back(v + p.center);
    nrm.insert(nrm.end(), m->normals().begin(), m->normals().end());
    uv.insert(uv.end(), m->uvs().begin(), m->uvs().end());
    for (uint32_t i : m->indices()) idx.push_back(base + i);
    subs.push_back(sub);
  }
  auto mesh = Mesh::from_arrays(std::move(pos), std::move(nrm), std::move(uv), std::move(col),
                                std::move(idx));
  // A failed build is not cached, so the next call with the same pieces tries again.
  if (!mesh) return nullptr;
  mesh->set_submeshes(std::move(subs));
  mesh->name = "Figure part";
  cache[key] = mesh;
  return mesh;
}

// The material is shared by every figure using this colour: recolouring it through one figure
// changes the others, and the cache would still hand it out under the old colour's key.
std::shared_ptr<Material> shared_material(Color c) {
  static std::map<std::string, std::weak_ptr<Material>> cache;
  char key[64];
  std::snprintf(key, sizeof key, "%.3f %.3f %.3f %.3f", c.r, c.g, c.b, c.a);
  if (auto m = cache[key].lock()) return m;
  auto m = Material::create(std::string("Figure ") + key, "lit");
  m->color = c;
  cache[key] = m;
  return m;
}

Color cloth_color(const HumanoidLook& look, Cloth c) {
  switch (c) {
    case Cloth::Skin:
      return look.skin;
    case Cloth::Hair:
      return look.hair;
    case Cloth::Shirt:
      return look.shirt;
    case Cloth::Trousers:
      return look.trousers;
    case Cloth::Shoes:
      return look.shoes;
    case Cloth::Cap:
      return look.cap_color;
  }
  return look.skin;
}

}  // namespace

// The legs and foot box add up to this height: 0.95 - 0.04 - 0.43 - 0.42 puts the foot bone at
// 0.06, and its box reaches 0.06 below that, so the soles rest at zero.
float humanoid_hips_height(float height) {
  return kLayout[0].offset.y * height / kReferenceHeight;
}

// Can be called again on the same character: the skeleton, bones and renderers are reused if
// present, and sizes and materials are set anew. Returns null only when no character is given.
Skeleton* build_humanoid(SceneObject* character, const HumanoidLook& look) {
  if (!character) {
    log::error("build_humanoid: no character object given");
    return nullptr;
  }
  // Heights and builds of 0.3 or less, including zero, fall back to the reference figure. A height
  // of 0.9 gives s = 0.5 and hips at 0.475.
  float s = look.height > 0.3f ? look.height / kReferenceHeight : 1.0f;
  float girth = look.build > 0.3f ? look.build : 1.0f;
  auto* skeleton = character->get_component<Skeleton>();
  if (!skeleton) skeleton = character->add_component<Skeleton>();

  for (const BoneLayout& b : kLayout) {
    std::optional<HumanBone> parent_bone = human_bone_parent(b.bone);
    SceneObject* parent = parent_bone ? skeleton->bone(*parent_bone) : character;
    std::string name(human_bone_name(b.bone));
    SceneObject* bone = parent->find_child(name);
    if (!bone) bone = parent->add_child(name);
    Vec3 offset = b.offset * s;
    // With s = 0.5 and girth 1.2 the left shoulder sits at -0.19 * 0.5 * 1.2 = -0.114.
    offset.x *= girth;  // shoulders and hip joints spread with the build
    bone->set_local_position(offset);
    // Any pose left on a reused bone is cleared here, before the rest pose is captured.
    bone->set_local_rotation(Quat(1, 0, 0, 0));
    skeleton->set_bone(b.bone, bone);
  }
  // The parts sit on the bones themselves, so a posed figure moves no extra objects.
  for (int i = 0; i < kHumanBoneCount; ++i) {
    auto bone = static_cast<HumanBone>(i);
    std::vector<Piece> pieces;
    std::vector<std::shared_ptr<Material>> materials;
    for (const PartLayout& p : kParts) {
      if (p.bone != bone) continue;
      Vec3 size = p.size * s;
      size.x *= girth;  // box width or capsule radius
      // For a capsule only x, the radius, takes the girth, as its z is unused.
      if (p.shape == Shape::Box) size.z *= girth;
      pieces.push_back({p.shape, size, p.center * s});
      // Pieces and materials are pushed in step, because sub-mesh n of the bone's mesh is drawn
      // with material n. A capped head has three: skin, hair, cap.
      materials.push_back(shared_material(cloth_color(look, p.cloth)));
    }
    if (bone == B::Head && look.cap) {
      pieces.push_back({Shape::Box, kCapSize * s, kCapCenter * s});
      materials.push_back(shared_material(look.cap_color));
    }
    if (pieces.empty()) continue;
    SceneObject* o = skeleton->bone(bone);
    auto* r = o->get_component<MeshRenderer>();
    if (!r) r = o->add_component<MeshRenderer>();
    r->mesh = bone_mesh(pieces);
    r->set_shared_materials(std::move(materials));
  }
  // Must come after all bones are placed and registered, since their current transforms become the
  // rest pose.
  skeleton->capture_rest_pose();
  return skeleton;
}

}  // namespace engine
