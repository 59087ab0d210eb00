// The render components in scene files: read from JSON and written back.
#include <gtest/gtest.h>

#include "engine/core/SceneFile.h"
#include "engine/render/ParticleSystem.h"
#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using test::RenderWorld;

// Shared by the loading and the round-trip test. The numbers depend on each other: the kiosk is on
// layer 8 at z 20, and the ninth entry of layer_cull_distances, index 8, is 15, so that layer's
// limit falls short of the kiosk while far_clip at 250 does not.
const char* kStreetCorner = R"({
  "scene": "Corner",
  "objects": [
    { "name": "Kiosk", "layer": 8, "position": [1, 0, 20],
      "components": [ { "type": "MeshRenderer",
                        "fields": { "mesh": {"box": [2, 3, 4]}, "color": [1, 0, 0, 1], "shader": "unlit" } } ] },
    { "name": "Lamp", "position": [0, 5, 18],
      "components": [ { "type": "Light", "fields": { "type": "spot", "range": 12, "spot_angle": 40,
                                                      "culling_mask": 255 } } ] },
    { "name": "Eye", "components": [ { "type": "Camera",
        "fields": { "far_clip": 250, "layer_cull_distances": [0, 0, 0, 0, 0, 0, 0, 0, 15],
                    "counts_for_visibility": true, "clear": "solid_color" } } ] },
    { "name": "Smoke", "components": [ { "type": "ParticleSystem", "fields": { "rate": 4, "looping": false } } ] }
  ] })";

TEST(RenderComponents, ASceneFileBuildsThemWithTheirFields) {
  RenderWorld w;
  SceneFileResult r = load_scene_text(w.world, kStreetCorner, "corner.json", nullptr);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());

  auto* kiosk = w.world.find_by_name("Kiosk")->get_component<MeshRenderer>();
  // The checks below dereference both the component and its mesh, so a failed load has to end the
  // test here.
  ASSERT_TRUE(kiosk && kiosk->mesh);
  // The box is given as [2, 3, 4], so its depth along z is 4. Three different sizes would reveal
  // swapped axes.
  EXPECT_NEAR(kiosk->mesh->bounds().size().z, 4, 1e-5f);
  EXPECT_EQ(kiosk->shared_material()->color, Color(1, 0, 0, 1));
  EXPECT_EQ(kiosk->shared_material()->shader->name(), "unlit");

  auto* lamp = w.world.find_by_name("Lamp")->get_component<Light>();
  EXPECT_EQ(lamp->type, LightType::Spot);
  EXPECT_FLOAT_EQ(lamp->range, 12);
  EXPECT_EQ(lamp->culling_mask.bits, 255u);

  auto* eye = w.world.find_by_name("Eye")->get_component<Camera>();
  EXPECT_FLOAT_EQ(eye->far_clip, 250);
  EXPECT_FLOAT_EQ(eye->layer_cull_distances[8], 15);
  EXPECT_EQ(eye->clear, CameraClear::SolidColor);
  EXPECT_FALSE(w.world.find_by_name("Smoke")->get_component<ParticleSystem>()->looping);

  // The kiosk stands 20 m ahead, beyond its layer's 15 m: the camera does not see it.
  w.simulate(0.1f);
  EXPECT_FALSE(kiosk->is_visible());
  // Zero means no limit for the layer rather than a limit of nothing, so far_clip alone decides
  // and the kiosk at 20 m comes into view.
  eye->layer_cull_distances[8] = 0;
  w.simulate(0.1f);
  EXPECT_TRUE(kiosk->is_visible());
}

TEST(RenderComponents, WrittenSceneFilesReadBackTheSame) {
  RenderWorld w;
  SceneFileResult r = load_scene_text(w.world, kStreetCorner, "corner.json", nullptr);
  ASSERT_TRUE(r.ok) << r.error;
  // The objects are saved from the roots the loader returned, turned into text and read into a
  // second world. What the checks below find must therefore have passed through the JSON, not come
  // from the first world's objects.
  nlohmann::json saved = save_objects(r.roots, "Corner");
  RenderWorld again;
  SceneFileResult r2 = load_scene_text(again.world, saved.dump(), "saved.json", nullptr);
  ASSERT_TRUE(r2.ok) << r2.error;
  auto* kiosk = again.world.find_by_name("Kiosk")->get_component<MeshRenderer>();
  ASSERT_TRUE(kiosk->mesh);
  // The height of 3 can come back only if the box's sizes were written out with the mesh field.
  EXPECT_NEAR(kiosk->mesh->bounds().size().y, 3, 1e-5f);
  EXPECT_EQ(kiosk->shared_material()->shader->name(), "unlit");
  // The position in the list carries the layer number, so the eight zeros before this entry have
  // to survive the saving too.
  EXPECT_FLOAT_EQ(again.world.find_by_name("Eye")->get_component<Camera>()->layer_cull_distances[8],
                  15);
  EXPECT_EQ(again.world.find_by_name("Lamp")->get_component<Light>()->type, LightType::Spot);
}

TEST(RenderComponents, ABadMeshIsReportedAndTheRestLoads) {
  RenderWorld w;
  // The mesh field names a shape the loader does not accept. That is a fault in one field, which
  // ends as a warning and not as a failed load.
  SceneFileResult r = load_scene_text(w.world, R"({"scene": "S", "objects": [
      { "name": "Odd", "components": [ { "type": "MeshRenderer", "fields": { "mesh": {"cone": 1} } } ] } ]})",
                                      "odd.json", nullptr);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(r.warnings.empty());
  SceneObject* odd = w.world.find_by_name("Odd");
  ASSERT_TRUE(odd);
  // The object and its renderer are still created, with the mesh left null, so code that uses a
  // loaded renderer has to expect one without a mesh.
  EXPECT_FALSE(odd->get_component<MeshRenderer>()->mesh);
}

}  // namespace
