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
  const char* suffix;
};

constexpr PartLayout kParts[] = {
    {B::Hips, Shape::Box, {0.32f, 0.18f, 0.2f}, {0, 0, 0}, Cloth::Trousers, "_Part"},
    {B::Spine, Shape::Box, {0.3f, 0.15f, 0.18f}, {0, 0.075f, 0}, Cloth::Shirt, "_Part"},
    {B::Chest, Shape::Box, {0.34f, 0.16f, 0.2f}, {0, 0.08f, 0}, Cloth::Shirt, "_Part"},
    {B::UpperChest, Shape::Box, {0.4f, 0.17f, 0.22f}, {0, 0.085f, 0}, Cloth::Shirt, "_Part"},
    {B::Neck, Shape::Capsule, {0.05f, 0.12f, 0}, {0, 0.04f, 0}, Cloth::Skin, "_Part"},
    {B::Head, Shape::Box, {0.2f, 0.24f, 0.22f}, {0, 0.11f, 0}, Cloth::Skin, "_Part"},
    {B::Head, Shape::Box, {0.21f, 0.06f, 0.23f}, {0, 0.22f, -0.005f}, Cloth::Hair, "_Hair"},
    {B::LeftUpperArm, Shape::Capsule, {0.055f, 0.3f, 0}, {0, -0.14f, 0}, Cloth::Shirt, "_Part"},
    {B::LeftLowerArm, Shape::Capsule, {0.045f, 0.27f, 0}, {0, -0.125f, 0}, Cloth::Skin, "_Part"},
    {B::LeftHand, Shape::Box, {0.06f, 0.1f, 0.04f}, {0, -0.05f, 0}, Cloth::Skin, "_Part"},
    {B::RightUpperArm, Shape::Capsule, {0.055f, 0.3f, 0}, {0, -0.14f, 0}, Cloth::Shirt, "_Part"},
    {B::RightLowerArm, Shape::Capsule, {0.045f, 0.27f, 0}, {0, -0.125f, 0}, Cloth::Skin, "_Part"},
    {B::RightHand, Shape::Box, {0.06f, 0.1f, 0.04f}, {0, -0.05f, 0}, Cloth::Skin, "_Part"},
    {B::LeftUpperLeg,
     Shape::Capsule,
     {0.075f, 0.45f, 0},
     {0, -0.215f, 0},
     Cloth::Trousers,
     "_Part"},
    {B::LeftLowerLeg, Shape::Capsule, {0.06f, 0.44f, 0}, {0, -0.21f, 0}, Cloth::Trousers, "_Part"},
    {B::LeftFoot, Shape::Box, {0.1f, 0.07f, 0.25f}, {0, -0.025f, 0.06f}, Cloth::Shoes, "_Part"},
    {B::RightUpperLeg,
     Shape::Capsule,
     {0.075f, 0.45f, 0},
     {0, -0.215f, 0},
     Cloth::Trousers,
     "_Part"},
    {B::RightLowerLeg, Shape::Capsule, {0.06f, 0.44f, 0}, {0, -0.21f, 0}, Cloth::Trousers, "_Part"},
    {B::RightFoot, Shape::Box, {0.1f, 0.07f, 0.25f}, {0, -0.025f, 0.06f}, Cloth::Shoes, "_Part"},
};

// Meshes and materials are shared between figures of the same sizes and colours
// while any figure uses them.
std::shared_ptr<Mesh> shared_mesh(Shape shape, Vec3 size) {
  static std::map<std::string, std::weak_ptr<Mesh>> cache;
  char key[96];
  std::snprintf(key, sizeof key, "%d %.3f %.3f %.3f", static_cast<int>(shape), size.x, size.y,
                size.z);
  if (auto m = cache[key].lock()) return m;
  auto m = shape == Shape::Box ? Mesh::box(size)
                               : Mesh::capsule(size.x, std::max(size.y, 2 * size.x), 8);
  cache[key] = m;
  return m;
}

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

void add_part(SceneObject* bone, const std::string& name, Shape shape, Vec3 size, Vec3 center,
              Color color) {
  SceneObject* part = bone->find_child(name);
  if (!part) part = bone->add_child(name);
  part->set_local_position(center);
  part->set_local_rotation(Quat(1, 0, 0, 0));
  auto* r = part->get_component<MeshRenderer>();
  if (!r) r = part->add_component<MeshRenderer>();
  r->mesh = shared_mesh(shape, size);
  r->set_shared_material(shared_material(color));
}

}  // namespace

float humanoid_hips_height(float height) {
  return kLayout[0].offset.y * height / kReferenceHeight;
}

Skeleton* build_humanoid(SceneObject* character, const HumanoidLook& look) {
  if (!character) {
    log::error("build_humanoid: no character object given");
    return nullptr;
  }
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
    offset.x *= girth;  // shoulders and hip joints spread with the build
    bone->set_local_position(offset);
    bone->set_local_rotation(Quat(1, 0, 0, 0));
    skeleton->set_bone(b.bone, bone);
  }
  for (const PartLayout& p : kParts) {
    Vec3 size = p.size * s;
    if (p.shape == Shape::Box) {
      size.x *= girth;
      size.z *= girth;
    } else {
      size.x *= girth;  // capsule radius
    }
    SceneObject* bone = skeleton->bone(p.bone);
    add_part(bone, std::string(human_bone_name(p.bone)) + p.suffix, p.shape, size, p.center * s,
             cloth_color(look, p.cloth));
  }
  if (look.cap) {
    add_part(skeleton->bone(B::Head), "Head_Cap", Shape::Box, Vec3(0.23f, 0.06f, 0.3f) * s,
             Vec3(0, 0.25f, 0.03f) * s, look.cap_color);
  }
  skeleton->capture_rest_pose();
  return skeleton;
}

}  // namespace engine
