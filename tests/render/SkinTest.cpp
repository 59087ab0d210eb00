// Skinned meshes: bone weights, bind poses, the bones' pull on the vertices,
// the box the visibility pass sees, what the engine refuses, and the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/Skin.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using test::RenderWorld;

// A wall of nx x ny squares in x/y facing -z (towards a camera at the origin
// looking along +z), its lower left corner at the object.
std::shared_ptr<Mesh> wall(Vec2 size, int nx, int ny) {
  std::vector<Vec3> p, n;
  std::vector<uint32_t> idx;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      p.push_back({size.x * i / nx, size.y * j / ny, 0});
      n.push_back({0, 0, -1});
    }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      uint32_t a = j * (nx + 1) + i, b = a + nx + 1;
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  return Mesh::from_arrays(std::move(p), std::move(n), {}, {}, std::move(idx));
}

// Vertices right of `split` (local x) follow bone 1; the others bone 0.
void split_weights(Mesh& m, float split) {
  std::vector<BoneWeights> w(m.vertex_count());
  for (int v = 0; v < m.vertex_count(); ++v) {
    w[v].bones = {static_cast<uint8_t>(m.positions()[v].x > split ? 1 : 0), 0, 0, 0};
    w[v].weights = {1, 0, 0, 0};
  }
  ASSERT_TRUE(m.set_bone_weights(std::move(w)));
}

// Where vertex `v` of the renderer's mesh is drawn, in world space.
Vec3 drawn_at(const MeshRenderer& r, int v) {
  return Vec3(r.object().local_to_world() *
              Vec4(Skin::skinned_position(*r.mesh, v, r.skin()->palette()), 1));
}

struct Weighting {
  const char* name;
  Vec4 given;
  Vec4 stored;
};

TEST(SkinWeights, EachVertexsWeightsAreScaledToSumOne) {
  const Weighting cases[] = {
      {"already whole", {0.25f, 0.75f, 0, 0}, {0.25f, 0.75f, 0, 0}},
      {"too heavy", {2, 2, 0, 0}, {0.5f, 0.5f, 0, 0}},
      {"too light", {0.1f, 0.1f, 0.1f, 0.1f}, {0.25f, 0.25f, 0.25f, 0.25f}},
      {"none: stays where it is", {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Weighting& c : cases) {
    auto m = Mesh::box();
    std::vector<BoneWeights> w(m->vertex_count());
    for (auto& x : w) {
      x.bones = {0, 1, 2, 3};
      x.weights = c.given;
    }
    ASSERT_TRUE(m->set_bone_weights(w)) << c.name;
    const Vec4 got = m->bone_weights()[5].weights;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.stored[k], 1e-6f) << c.name;
    EXPECT_TRUE(m->skinned());
  }
}

TEST(SkinWeights, BadWeightsAreRefusedAndTheMeshKeepsItsSkin) {
  auto m = Mesh::box();
  std::vector<BoneWeights> good(m->vertex_count());
  for (auto& x : good) x = {{0, 2, 0, 0}, {0.5f, 0.5f, 0, 0}};
  ASSERT_TRUE(m->set_bone_weights(good));
  EXPECT_EQ(m->bones_needed(), 3);
  const uint64_t version = m->version();

  struct Bad {
    const char* name;
    std::vector<BoneWeights> weights;
    const char* logged;
  };
  std::vector<BoneWeights> negative = good, nan = good, short_list = good;
  negative[3].weights.y = -0.1f;
  nan[7].weights.x = std::numeric_limits<float>::quiet_NaN();
  short_list.pop_back();
  const Bad bad[] = {{"negative", negative, "vertex 3"},
                     {"not a number", nan, "vertex 7"},
                     {"one short", short_list, "23 bone weights for 24 vertices"}};
  for (const Bad& b : bad) {
    LogCapture log;
    EXPECT_FALSE(m->set_bone_weights(b.weights)) << b.name;
    EXPECT_TRUE(log.contains(b.logged)) << b.name;
    EXPECT_EQ(m->version(), version) << b.name;
    EXPECT_EQ(m->bone_weights()[3].weights.y, 0.5f) << b.name;
  }
  // New geometry has no weights for its vertices.
  m->set_arrays(m->positions(), {}, {}, {}, m->indices());
  EXPECT_FALSE(m->skinned());
}

// A wall on a car-like root, skinned to the root itself (the still part) and one bone.
struct SkinnedWall {
  RenderWorld w;
  SceneObject* root = nullptr;
  SceneObject* bone = nullptr;
  MeshRenderer* r = nullptr;

  explicit SkinnedWall(bool gl = false) : w(gl) {
    root = w.world.create_object("Car");
    root->set_position({-2, -1, 10});
    auto mesh = wall({4, 2}, 8, 4);
    split_weights(*mesh, 2.25f);
    r = root->add_component<MeshRenderer>();
    r->mesh = mesh;
    bone = root->add_child("DmgBone.0");
    bone->set_local_position({3, 1, 0});
    bone->set_local_euler({0, 90, 0});  // its own axes differ from the car's
    EXPECT_TRUE(r->set_skin({{root, bone}, {}, nullptr, nullptr}));
  }
};

TEST(SkinBindPoses, BoundWhereTheBonesStandNothingMoves) {
  SkinnedWall s;
  s.root->set_position({1000, 3, -2500});  // far from the origin
  s.root->set_euler({0, 37, 0});
  s.w.frame();
  const Skin* skin = s.r->skin();
  ASSERT_TRUE(skin);
  EXPECT_TRUE(skin->at_rest());
  for (int v = 0; v < s.r->mesh->vertex_count(); ++v) {
    const Vec3 rigid = s.root->transform_point(s.r->mesh->positions()[v]);
    EXPECT_LT(glm::distance(drawn_at(*s.r, v), rigid), 1e-3f) << v;
  }
}

TEST(SkinBindPoses, ABoneMovedInItsOwnAxesCarriesItsVerticesThatWay) {
  SkinnedWall s;
  // Along the bone's own z, which is the car's x.
  s.bone->translate({0, 0, -0.3f}, Space::Self);
  s.w.frame();
  EXPECT_FALSE(s.r->skin()->at_rest());
  for (int v = 0; v < s.r->mesh->vertex_count(); ++v) {
    const Vec3 rest = s.root->transform_point(s.r->mesh->positions()[v]);
    const Vec3 expected = s.r->mesh->positions()[v].x > 2.25f ? rest + Vec3(-0.3f, 0, 0) : rest;
    EXPECT_LT(glm::distance(drawn_at(*s.r, v), expected), 1e-4f) << v;
  }
  // Turned about itself, it turns its vertices about where it stands.
  s.bone->set_local_position({3, 1, 0});
  s.bone->set_local_euler({0, 90, 90});
  s.w.frame();
  const Mesh& m = *s.r->mesh;
  for (int v = 0; v < m.vertex_count(); ++v)
    if (m.positions()[v].x > 2.25f) {
      const Vec3 from_bone = drawn_at(*s.r, v) - s.bone->position();
      EXPECT_NEAR(glm::length(from_bone), glm::distance(m.positions()[v], Vec3(3, 1, 0)), 1e-4f);
    }
}

TEST(SkinBindPoses, GivenBindPosesAreUsedAsGiven) {
  SkinnedWall s;
  // Bound as if the bone had stood half a metre higher: at its real place it pulls down.
  const Mat4 bind =
      glm::inverse(Skin::pose_in(*s.bone, *s.root) * glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0)));
  ASSERT_TRUE(s.r->set_skin({{s.root, s.bone}, {Mat4(1.0f), bind}, nullptr, nullptr}));
  s.w.frame();
  const Mesh& m = *s.r->mesh;
  for (int v = 0; v < m.vertex_count(); ++v) {
    const Vec3 rest = s.root->transform_point(m.positions()[v]);
    const float drop = m.positions()[v].x > 2.25f ? 0.5f : 0;
    EXPECT_LT(glm::distance(drawn_at(*s.r, v), rest - Vec3(0, drop, 0)), 1e-4f) << v;
  }
}

TEST(SkinBindPoses, APanelMeasuredInItsCarsSpaceSwingsWithItsDent) {
  // A door panel hinged on the car, skinned to a bone of the car: opening the
  // door must not drag the panel back to the bone; a dent stays in the panel.
  RenderWorld w;
  SceneObject* car = w.world.create_object("Car");
  SceneObject* hinge = car->add_child("Door_FL_Bone");
  hinge->set_local_position({-0.9f, 0.6f, 1});
  SceneObject* panel = hinge->add_child("DoorPanel");
  auto mesh = wall({1, 1}, 4, 4);
  split_weights(*mesh, 0.4f);
  auto* r = panel->add_component<MeshRenderer>();
  r->mesh = mesh;
  SceneObject* bone = car->add_child("DmgBone.3");
  bone->set_local_position({-0.9f, 0.6f, 0.5f});
  ASSERT_TRUE(r->set_skin({{car, bone}, {}, car, nullptr}));

  hinge->set_local_euler({0, -70, 0});  // swung open
  w.frame();
  EXPECT_TRUE(r->skin()->at_rest());
  bone->translate({0, 0, 0.2f});  // dented along the car's z
  hinge->set_local_euler({0, 0, 0});
  w.frame();
  for (int v = 0; v < mesh->vertex_count(); ++v) {
    const Vec3 rest = panel->transform_point(mesh->positions()[v]);
    const float pushed = mesh->positions()[v].x > 0.4f ? 0.2f : 0;
    EXPECT_LT(glm::distance(drawn_at(*r, v), rest + Vec3(0, 0, pushed)), 1e-4f) << v;
  }
}

TEST(SkinBindPoses, DrivingTheCarLeavesTheDentAsItWasAndTheBoxGoesAlong) {
  SkinnedWall s;
  s.bone->translate({0, 0, 0.3f});
  s.w.frame();
  const auto dent = s.r->skin()->palette();
  const uint64_t version = s.r->skin()->version();
  const Bounds before = s.r->bounds();
  s.root->set_position(s.root->position() + Vec3(40, 0, 25));
  s.root->set_euler({0, 90, 0});
  s.w.frame();
  EXPECT_EQ(s.r->skin()->palette(), dent);
  EXPECT_EQ(s.r->skin()->version(), version) << "nothing to work out again";
  EXPECT_GT(s.r->bounds().min.x, before.max.x) << "the box moved with the car";
  for (int v = 0; v < s.r->mesh->vertex_count(); ++v)
    EXPECT_TRUE(Bounds({s.r->bounds().min - Vec3(1e-3f), s.r->bounds().max + Vec3(1e-3f)})
                    .contains(drawn_at(*s.r, v)));
}

TEST(SkinBindPoses, ABoneTheMeshDoesNotWeightLeavesItAtRest) {
  SkinnedWall s;
  SceneObject* far_bone = s.root->add_child("DmgBone.1");
  ASSERT_TRUE(s.r->set_skin({{s.root, s.bone, far_bone}, {}, nullptr, nullptr}));
  far_bone->translate({0, 0, 0.3f});  // the back of the car: this wall has no weight on it
  s.w.frame();
  EXPECT_TRUE(s.r->skin()->at_rest());
  s.bone->translate({0, 0, 0.3f});
  s.w.frame();
  EXPECT_FALSE(s.r->skin()->at_rest());
}

TEST(SkinBounds, TheBoxEnclosesTheBentMeshAndShrinksBackAtRest) {
  SkinnedWall s;
  s.w.frame();
  const Bounds rest = s.r->bounds();
  const struct {
    const char* name;
    Vec3 local_move;
  } moves[] = {
      {"pushed in", {0, 0, 0.3f}}, {"pulled up", {0, 1.5f, 0}}, {"out sideways", {0, 0, -2}}};
  for (const auto& m : moves) {
    s.bone->set_local_position(Vec3(3, 1, 0));
    s.bone->translate(m.local_move, Space::Self);
    s.w.frame();
    const Bounds b = s.r->bounds();
    Bounds tight{drawn_at(*s.r, 0), drawn_at(*s.r, 0)};
    for (int v = 0; v < s.r->mesh->vertex_count(); ++v) {
      const Vec3 p = drawn_at(*s.r, v);
      tight.encapsulate(p);
      EXPECT_TRUE(Bounds({b.min - Vec3(1e-4f), b.max + Vec3(1e-4f)}).contains(p))
          << m.name << " vertex " << v;
    }
    // Each vertex follows one bone here, so the box is no bigger than the mesh.
    EXPECT_LT(glm::distance(b.min, tight.min), 1e-4f) << m.name;
    EXPECT_LT(glm::distance(b.max, tight.max), 1e-4f) << m.name;
  }
  s.bone->set_local_position({3, 1, 0});
  s.w.frame();
  EXPECT_LT(glm::distance(s.r->bounds().min, rest.min), 1e-4f);
  EXPECT_LT(glm::distance(s.r->bounds().max, rest.max), 1e-4f);
}

TEST(SkinBounds, ABonePullingTheMeshIntoViewMakesItSeen) {
  SkinnedWall s;
  auto* watcher = s.root->add_component<test::VisibilityWatcher>();
  watcher->journal = &s.w.journal;
  watcher->label = "car";
  Camera* cam = s.w.camera({0, 2, 10}, {-90, 0, 0});  // looking straight up from above the wall
  cam->far_clip = 20;
  s.w.frame();
  EXPECT_TRUE(s.w.journal.empty());
  s.bone->translate({0, 4, 0}, Space::World);  // the right part of the wall reaches up into view
  s.w.frame();
  EXPECT_EQ(s.w.journal, (std::vector<std::string>{"car:visible"}));
}

TEST(SkinCopies, ACopyOfATemplateBendsWithItsOwnBones) {
  RenderWorld w;
  SceneObject* tpl = w.world.create_template("Car");
  auto mesh = wall({4, 2}, 8, 4);
  split_weights(*mesh, 2.25f);
  auto* r = tpl->add_component<MeshRenderer>();
  r->mesh = mesh;
  SceneObject* bone = tpl->add_child("DmgBone.0");
  bone->set_local_position({3, 1, 0});
  ASSERT_TRUE(r->set_skin({{tpl, bone}, {}, nullptr, mesh}));
  SceneObject* a = w.world.instantiate(*tpl, {0, 0, 0}, Quat(1, 0, 0, 0));
  SceneObject* b = w.world.instantiate(*tpl, {10, 0, 0}, Quat(1, 0, 0, 0));
  a->find_child("DmgBone.0")->translate({0, 0, 0.25f});
  w.frame();
  auto* ra = a->get_component<MeshRenderer>();
  auto* rb = b->get_component<MeshRenderer>();
  EXPECT_FALSE(ra->skin()->at_rest());
  EXPECT_TRUE(rb->skin()->at_rest());
  EXPECT_TRUE(r->skin()->bones[1].get() == bone);
  EXPECT_TRUE(ra->skin()->bones[0].get() == a);
}

TEST(SkinBoundary, MoreBonesThanTheLimitAreRefusedAndTheSkinKept) {
  SkinnedWall s;
  std::vector<SceneObject*> many(kMaxSkinBones + 1, s.bone);
  LogCapture log;
  EXPECT_FALSE(s.r->set_skin({many, {}, nullptr, nullptr}));
  EXPECT_TRUE(log.contains("33 bones, more than the 32"));
  EXPECT_EQ(s.r->skin()->bones.size(), 2u);
  EXPECT_FALSE(s.r->set_skin({{s.root, nullptr}, {}, nullptr, nullptr}));
  EXPECT_TRUE(log.contains("bone 1 is missing"));
  Mat4 broken(1.0f);
  broken[3].x = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(s.r->set_skin({{s.root, s.bone}, {Mat4(1.0f), broken}, nullptr, nullptr}));
  EXPECT_TRUE(log.contains("bind pose of bone 'DmgBone.0' is not finite"));
  EXPECT_EQ(s.r->skin()->bones[1].get(), s.bone);
  // Exactly the limit is fine.
  std::vector<SceneObject*> limit(kMaxSkinBones, s.bone);
  EXPECT_TRUE(s.r->set_skin({limit, {}, nullptr, nullptr}));
}

TEST(SkinBoundary, ABoneMatrixThatOverflowsKeepsTheLastGoodPullAndLogsOnce) {
  SkinnedWall s;
  s.bone->translate({0, 0, 0.2f});
  s.w.frame();
  const Mat4 good = s.r->skin()->palette()[1];
  const Bounds box = s.r->bounds();
  LogCapture log;
  s.bone->set_local_scale(Vec3(3e38f));  // finite, but the bone's matrix overflows
  for (int i = 0; i < 3; ++i) {
    s.bone->translate({0, 0.01f, 0}, Space::World);  // moved again each frame
    s.w.frame();
  }
  EXPECT_EQ(s.r->skin()->palette()[1], good);
  EXPECT_LT(glm::distance(s.r->bounds().min, box.min), 0.05f);
  EXPECT_EQ(log.count("bone matrix refused a non-finite value"), 1);
  EXPECT_GE(s.w.world.metrics().get("engine.refused_inputs"), 3);
}

TEST(SkinBoundary, AMeshWeightingMoreBonesThanTheSkinHasSaysSoOnce) {
  SkinnedWall s;
  std::vector<BoneWeights> w(s.r->mesh->vertex_count(), {{5, 0, 0, 0}, {1, 0, 0, 0}});
  ASSERT_TRUE(s.r->mesh->set_bone_weights(w));
  LogCapture log;
  s.bone->translate({0, 0, 0.2f});
  for (int i = 0; i < 3; ++i) s.w.frame();
  EXPECT_EQ(log.count("weights 6 bones but the skin has 2"), 1);
  // Those vertices stay as bound.
  for (int v = 0; v < s.r->mesh->vertex_count(); ++v)
    EXPECT_LT(glm::distance(drawn_at(*s.r, v), s.root->transform_point(s.r->mesh->positions()[v])),
              1e-4f);
}

// ---- Drawing ------------------------------------------------------------------------------

struct Pixels {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  Vec3 at(Vec2 px) const {
    const int x = static_cast<int>(px.x), y = static_cast<int>(px.y);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Vec3(p[0], p[1], p[2]);
  }
};

struct DrawnWall : SkinnedWall {
  Camera* cam = nullptr;
  DrawnWall() : SkinnedWall(true) {
    if (!w.render->gl_available()) return;
    w.render->settings().fog = false;
    w.render->settings().ambient_color = {0.2f, 0.2f, 0.2f, 1};
    w.light(LightType::Directional, {0, 5, 0}, {0, 0, 0}, {1, 1, 1}, 1);  // straight along +z
    auto paint = Material::create("Paint");
    paint->color = {0.8f, 0.8f, 0.8f, 1};
    r->set_shared_material(paint);
    cam = w.camera({0, 0, 0});
    cam->clear = CameraClear::SolidColor;
    cam->background = {0, 0, 0, 1};
  }
  Pixels draw() {
    w.frame();
    Pixels p;
    EXPECT_TRUE(w.render->read_frame(p.rgba, p.width, p.height));
    return p;
  }
  Vec2 px(Vec3 world) const { return Vec2(cam->world_to_screen_point(world)); }
};

TEST(SkinDrawing, TheMeshIsDrawnWhereItsBonesTookIt) {
  DrawnWall d;
  if (!d.w.render->gl_available()) GTEST_SKIP() << "no GL context can be made here";
  const Vec2 above_right = d.px({1.6f, 1.5f, 10}), left = d.px({-1.5f, 0, 10});
  const Vec2 right = d.px({1.6f, 0, 10});
  Pixels rest = d.draw();
  EXPECT_EQ(rest.at(above_right), Vec3(0));  // the wall's top is at y 1
  const Vec3 lit = rest.at(left);
  EXPECT_GT(lit.x, 100);
  EXPECT_EQ(rest.at(right), lit);

  // Lifted in the wall's own plane: the right part reaches higher and shades as before.
  d.bone->translate({0, 1, 0}, Space::World);
  Pixels up = d.draw();
  EXPECT_NEAR(up.at(above_right).x, lit.x, 2);
  EXPECT_EQ(up.at(left), lit);
  EXPECT_EQ(d.w.world.metrics().get("render.draw_calls"), 2);  // the wall and the grading pass
}

TEST(SkinDrawing, ADentTiltsTheShadingOfWhatItBends) {
  DrawnWall d;
  if (!d.w.render->gl_available()) GTEST_SKIP() << "no GL context can be made here";
  // The squares between x 2 and 2.5 (world 0 to 0.5) lean when the right part is pushed away.
  const Vec2 slope = d.px({0.25f, 0.5f, 10.3f}), left = d.px({-1.5f, 0.5f, 10});
  const Vec2 far_part = d.px({1.2f, 0.5f, 10.6f});
  const float lit = d.draw().at(left).x;
  d.bone->translate({0, 0, 0.6f}, Space::World);
  Pixels dented = d.draw();
  EXPECT_EQ(dented.at(left).x, lit);
  EXPECT_NEAR(dented.at(far_part).x, lit, 2);  // pushed back but still square to the light
  EXPECT_LT(dented.at(slope).x, lit - 15);     // the slope faces the light less
  EXPECT_GT(dented.at(slope).x, 40);
}

TEST(SkinDrawing, UndentedCopiesShareOneInstancedDrawOfTheRestMesh) {
  RenderWorld w(true);
  if (!w.render->gl_available()) GTEST_SKIP() << "no GL context can be made here";
  auto bent = wall({4, 2}, 8, 4);
  split_weights(*bent, 2.25f);
  auto coarse = wall({4, 2}, 1, 1);
  auto paint = Material::create("Paint");
  std::vector<SceneObject*> bones;
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = w.world.create_object("Car" + std::to_string(i));
    o->set_position({-8.0f + i * 5, -1, 20});
    auto* r = o->add_component<MeshRenderer>();
    r->mesh = bent;
    r->set_shared_material(paint);
    SceneObject* bone = o->add_child("DmgBone.0");
    bone->set_local_position({3, 1, 0});
    ASSERT_TRUE(r->set_skin({{o, bone}, {}, nullptr, coarse}));
    bones.push_back(bone);
  }
  w.camera({0, 0, 0});
  w.frame();
  const Metrics& m = w.world.metrics();
  EXPECT_EQ(m.get("render.draw_calls"), 2);  // three walls in one call, and the grading pass
  EXPECT_EQ(m.get("render.triangles"), 3 * 2);
  bones[1]->translate({0, 0, 0.3f});
  w.frame();
  EXPECT_EQ(m.get("render.draw_calls"), 3);
  EXPECT_EQ(m.get("render.triangles"), 2 * 2 + bent->triangle_count());
}

}  // namespace
