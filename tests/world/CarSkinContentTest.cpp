// The generated car bodies skinned over deformation bones: which parts bend,
// how far a pushed bone dents them, and that nothing tears or flies apart.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "WorldFixture.h"
#include "content/templates/CarRigData.h"
#include "content/templates/CarSkin.h"
#include "content/templates/Templates.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "tests/world/DentBones.h"

namespace content {
namespace {

using engine::MeshRenderer;
using engine::SceneObject;
using engine::Skin;
using engine::Vec3;

constexpr float kPush = 0.25f;  // metres, a hard hit

// Where each vertex of a renderer is drawn, in the car's space, as bound and as bent.
struct Drawn {
  // Parallel lists: index v is the same mesh vertex in both.
  std::vector<Vec3> rest, bent;
};
// The renderer must have a skin, since its palette is read without a check.
Drawn drawn(const MeshRenderer& r, SceneObject* car) {
  r.bounds();  // brings the skin up to date, as the visibility pass does
  Drawn d;
  // The same matrix is applied to both lists, so any difference between them comes from the bones
  // and not from where the part sits on the car.
  const engine::Mat4 in_car = Skin::pose_in(r.object(), *car);
  for (int v = 0; v < r.mesh->vertex_count(); ++v) {
    d.rest.push_back(Vec3(in_car * engine::Vec4(r.mesh->positions()[v], 1)));
    d.bent.push_back(
        Vec3(in_car * engine::Vec4(Skin::skinned_position(*r.mesh, v, r.skin()->palette()), 1)));
  }
  return d;
}

std::vector<MeshRenderer*> skinned_renderers(SceneObject* car) {
  std::vector<MeshRenderer*> out;
  for (MeshRenderer* r : car->get_components_in_children<MeshRenderer>(true))
    if (r->skin()) out.push_back(r);
  return out;
}

// The motorbike is left out, so the loops below cover the other car templates only.
std::vector<std::string> car_names() {
  std::vector<std::string> out;
  for (const std::string& n : car_template_names())
    if (n != "Motorbike") out.push_back(n);
  return out;
}

TEST(CarSkin, EveryCarsBodyBendsWithItsBonesButNotItsWheels) {
  ContentWorld fx;
  for (const std::string& name : car_names()) {
    SceneObject* tpl = fx.world->find_template(name);
    ASSERT_TRUE(tpl) << name;
    test::DentBones bones(tpl);
    // Gives the number of renderers that were skinned, 0 when the bones are refused. Body, cabin,
    // roof and six lamps make the minimum of 9.
    const int skinned = skin_car_body(tpl, bones.all);
    // Body, cabin, roof, six lamps; doors and beacons where the car has them.
    EXPECT_GE(skinned, 9) << name;
    auto* rig = tpl->get_component<CarRigData>();
    for (const auto& list : {rig->WheelTransform, rig->AIWheels})
      for (const auto& w : list)
        for (MeshRenderer* r : w->get_components_in_children<MeshRenderer>(true))
          EXPECT_FALSE(r->skin()) << name << ": a wheel spins, it must not bend";
    for (MeshRenderer* r : skinned_renderers(tpl)) {
      EXPECT_TRUE(r->mesh->skinned());
      // The extra entry is the car itself, which holds the parts that no dent reaches.
      EXPECT_EQ(r->skin()->bones.size(), bones.all.size() + 1);
      EXPECT_TRUE(r->skin()->rest_mesh) << name << " " << r->object().name();
      // Weights that did not add up to 1 would shift or scale a vertex even with all bones at
      // rest.
      for (const auto& w : r->mesh->bone_weights())
        EXPECT_NEAR(w.weights.x + w.weights.y + w.weights.z + w.weights.w, 1, 1e-5f);
    }
    // Panels are cut finer so a dent has somewhere to bend, but not wastefully.
    const int body_triangles = tpl->get_component<MeshRenderer>()->mesh->triangle_count();
    EXPECT_GT(body_triangles, 200) << name;
    EXPECT_LT(body_triangles, 20000) << name;
  }
}

TEST(CarSkin, PushedFrontBonesDentTheFrontOnlyAndNothingTears) {
  ContentWorld fx;
  for (const std::string& name : car_names()) {
    SceneObject* tpl = fx.world->find_template(name);
    test::DentBones template_bones(tpl);
    ASSERT_GT(skin_car_body(tpl, template_bones.all), 0) << name;
    // Placed away from the origin, so mixing up world space and car space would show as a large
    // error.
    SceneObject* car = fx.world->instantiate(*tpl, {50, 0, -30}, engine::Quat(1, 0, 0, 0));
    SceneObject* other = fx.world->instantiate(*tpl, {60, 0, -30}, engine::Quat(1, 0, 0, 0));
    std::vector<SceneObject*> front;
    // A copy has bones of its own, matched by name. Pushing the template's bones would leave this
    // car undented.
    for (SceneObject* b : template_bones.front) front.push_back(car->find_child(b->name()));
    test::DentBones::push_in(front, kPush);

    MeshRenderer* body = car->get_component<MeshRenderer>();
    const Drawn d = drawn(*body, car);
    // The body's renderer is on the car object itself, so its mesh bounds can be compared directly
    // with positions in the car's space.
    const float front_z = body->mesh->bounds().max.z;
    float deepest = 0;
    std::map<std::tuple<int, int, int>, Vec3> seams;
    for (size_t v = 0; v < d.rest.size(); ++v) {
      const Vec3 moved = d.bent[v] - d.rest[v];
      // A vertex blends the movements of its bones, and none of those is longer than the push, so
      // the blend cannot be longer either.
      EXPECT_LE(glm::length(moved), kPush + 1e-4f) << name << ": a vertex flew off";
      float nearest = 1e9f;
      // Measured to the template's bones, which still stand where they were bound; the copy's have
      // already been pushed.
      for (SceneObject* b : template_bones.front)
        nearest = std::min(nearest, glm::distance(d.rest[v], b->local_position()));
      // Beyond the falloff distance from every pushed bone, a vertex may not move at all, apart
      // from rounding.
      if (nearest >= CarSkinShape{}.falloff) {
        EXPECT_LT(glm::length(moved), 1e-4f) << name << ": the dent reaches too far";
      }
      // Forward is +z, so a push inwards is a negative z movement. Only vertices on the foremost
      // plane are considered.
      if (std::abs(d.rest[v].z - front_z) < 1e-3f) deepest = std::max(deepest, -moved.z);
      // Vertices built at one place (the faces along a box's edge) stay together.
      const auto key = std::make_tuple(int(std::lround(d.rest[v].x * 1e4f)),
                                       int(std::lround(d.rest[v].y * 1e4f)),
                                       int(std::lround(d.rest[v].z * 1e4f)));
      // The key is the rest position rounded to a ten-thousandth, so 0.85 becomes 8500. The first
      // vertex at a place is kept, and later ones there must end up where it did.
      auto [it, fresh] = seams.emplace(key, d.bent[v]);
      if (!fresh) {
        EXPECT_LT(glm::distance(it->second, d.bent[v]), 1e-4f) << name << ": torn";
      }
    }
    // With a push of 0.25 the deepest vertex of the front must go in by more than 0.2.
    EXPECT_GT(deepest, kPush * 0.8f) << name << ": the front is not pushed in";
    // No triangle turns over.
    const auto& idx = body->mesh->indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      // The cross products are the triangle's normals before and after the dent. A positive dot
      // product means they still face the same way; a triangle of no area would give 0 and fail.
      const Vec3 a =
          glm::cross(d.rest[idx[t + 1]] - d.rest[idx[t]], d.rest[idx[t + 2]] - d.rest[idx[t]]);
      const Vec3 b =
          glm::cross(d.bent[idx[t + 1]] - d.bent[idx[t]], d.bent[idx[t + 2]] - d.bent[idx[t]]);
      EXPECT_GT(glm::dot(a, b), 0) << name << ": triangle " << t / 3 << " turned over";
    }
    // The lamps in the front go in with it; the other copy and the template keep their shape.
    for (const char* lamp : {"FrontLight_L", "FrontLight_R"}) {
      const Drawn l = drawn(*car->find_child(lamp)->get_component<MeshRenderer>(), car);
      // Only the lamp's first vertex is checked: it must move back by more than 0.25 x 0.3 =
      // 0.075.
      EXPECT_LT(l.bent[0].z - l.rest[0].z, -kPush * 0.3f) << name << " " << lamp;
    }
    EXPECT_FALSE(body->skin()->at_rest());
    // The call to bounds brings the skin up to date first, so that at_rest reflects the bones as
    // they are now.
    other->get_component<MeshRenderer>()->bounds();
    EXPECT_TRUE(other->get_component<MeshRenderer>()->skin()->at_rest()) << name;
    tpl->get_component<MeshRenderer>()->bounds();
    EXPECT_TRUE(tpl->get_component<MeshRenderer>()->skin()->at_rest()) << name;
  }
}

// The door panel hangs under a hinge bone. Turning the hinge must carry the dented panel along as
// a rigid piece, without altering the dent.
TEST(CarSkin, ALooseDoorSwingsWithItsDentAndWithoutBending) {
  ContentWorld fx;
  SceneObject* tpl = fx.world->find_template("Car_Sedan_Parked");
  test::DentBones bones(tpl);
  ASSERT_GT(skin_car_body(tpl, bones.all), 0);
  SceneObject* car = fx.world->instantiate(*tpl, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
  SceneObject* hinge = car->find_child("Door_FL_Bone");
  MeshRenderer* panel = hinge->find_child("DoorPanel")->get_component<MeshRenderer>();
  ASSERT_TRUE(panel->skin());
  // The left side's front bone pushed in: the door there is dented.
  car->find_child(bones.sides[0]->name())->translate({0, kPush, 0});
  panel->bounds();
  // A copy, not a reference, so the update after the swing cannot change what it is compared with.
  const auto dented = panel->skin()->palette();
  EXPECT_FALSE(panel->skin()->at_rest());
  hinge->set_local_euler({0, -60, 0});  // swung loose
  panel->bounds();
  // An equal palette means the bending, seen from the panel, is the same at -60 degrees as when
  // shut.
  EXPECT_EQ(panel->skin()->palette(), dented);
}

TEST(CarSkin, TheBonesAreFoundByTheirNamesInIndexOrder) {
  ContentWorld fx;
  SceneObject* car = fx.world->create_object("Car");
  // Both "." and "_" are accepted before the index, but the rest must be digits: an X, "1a" or
  // nothing at all rules a name out.
  for (const char* n : {"DmgBone.2", "Other", "DmgBone_0", "DmgBoneX", "DmgBone.1a", "DmgBone."})
    car->add_child(n);
  // Nested under another object, so the search has to go deeper than direct children. Index 10
  // also shows that sorting is by number: as text it would come before "DmgBone.2".
  car->find_child("Other")->add_child("DmgBone.10");
  std::vector<std::string> found;
  for (SceneObject* b : damage_bones(car)) found.push_back(b->name());
  EXPECT_EQ(found, (std::vector<std::string>{"DmgBone_0", "DmgBone.2", "DmgBone.10"}));
}

TEST(CarSkin, BonesItCannotUseLeaveTheBodyAsItWas) {
  ContentWorld fx;
  SceneObject* tpl = fx.world->find_template("Car_Hatch");
  // Counted before the attempts, so a refusal that stripped or replaced the existing skins would
  // be noticed.
  const size_t skinned = skinned_renderers(tpl).size();  // the template's own bones
  std::vector<SceneObject*> many;
  // Makes 32 bones. The car takes one place in the skin, which leaves room for 31, so this is one
  // too many.
  for (int i = 0; i < engine::kMaxSkinBones; ++i)
    many.push_back(tpl->add_child("DmgBone." + std::to_string(i)));
  SceneObject* stranger = fx.world->create_object("Lamp");
  engine::LogCapture log;
  EXPECT_EQ(skin_car_body(tpl, many), 0);
  EXPECT_TRUE(log.contains("car 'Car_Hatch': 32 deformation bones, more than the 31"));
  // One unusable bone refuses the whole list, although the first is a proper part of the car. The
  // message counts from 0, so the stranger is bone 1.
  EXPECT_EQ(skin_car_body(tpl, {many[0], stranger}), 0);
  EXPECT_TRUE(log.contains("deformation bone 1 'Lamp' is not part of it"));
  EXPECT_EQ(skinned_renderers(tpl).size(), skinned) << "refused, the skin it had stays";
  many.pop_back();
  EXPECT_GT(skin_car_body(tpl, many), 0);  // the car and 31 bones fill a skin exactly
}

}  // namespace
}  // namespace content
