// Visibility reports: which renderers the counting cameras see, and the
// became-visible / became-invisible callbacks on their objects.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "tests/render/RenderFixture.h"

namespace {

using namespace engine;
using test::RenderWorld;
using Lines = std::vector<std::string>;

// ---- Which renderers a camera sees ---------------------------------------------------

struct SightCase {
  // Becomes the test's suffix through the name lambda at the end of the table, so it must be
  // unique there and made of letters and digits.
  const char* name;
  Vec3 box_position;
  int box_layer;
  // May be empty. The test body checks it before the call, so a case that passes nullptr keeps the
  // plain camera at the origin with a far clip of 100.
  std::function<void(Camera&)> tune_camera;
  bool seen;
};

class CameraSight : public ::testing::TestWithParam<SightCase> {};

// The far clip is set before tune_camera runs, so a case may override it. The renderer's flag and
// the journal are checked separately: one is the state the pass leaves behind, the other the
// callbacks it sent.
TEST_P(CameraSight, ReportsOnlyWhatTheCountingCamerasSee) {
  const SightCase& c = GetParam();
  RenderWorld w;
  Camera* cam = w.camera({0, 0, 0});
  cam->far_clip = 100;
  if (c.tune_camera) c.tune_camera(*cam);
  w.watched_box("box", c.box_position, c.box_layer);
  w.simulate(0.2f);
  MeshRenderer* r = w.world.find_by_name("box")->get_component<MeshRenderer>();
  EXPECT_EQ(r->is_visible(), c.seen);
  EXPECT_EQ(w.journal, c.seen ? Lines{"box:visible"} : Lines{}) << "exactly one report, or none";
}

// Boxes are judged by their extent, not their centre: at z = 100.3 the centre is past the far clip
// of 100, but the near face is not, so the box is seen. A cull distance is looked up by the
// object's own layer, which is why 50 on layer 8 leaves a layer 0 box at 60 in view.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraSight,
    ::testing::Values(
        SightCase{"InFront", {0, 0, 10}, 0, nullptr, true},
        SightCase{"Behind", {0, 0, -10}, 0, nullptr, false},
        SightCase{"OffToTheSide", {40, 0, 10}, 0, nullptr, false},
        SightCase{"BeyondTheFarClip", {0, 0, 150}, 0, nullptr, false},
        SightCase{"StraddlingTheFarClip", {0, 0, 100.3f}, 0, nullptr, true},
        SightCase{"BeyondItsLayersCullDistance",
                  {0, 0, 60},
                  8,
                  [](Camera& c) { c.layer_cull_distances[8] = 50; },
                  false},
        SightCase{"WithinItsLayersCullDistance",
                  {0, 0, 40},
                  8,
                  [](Camera& c) { c.layer_cull_distances[8] = 50; },
                  true},
        SightCase{"BesideTheViewWithinItsLayersCullDistanceAlongTheView",
                  {22, 0, 46},
                  8,
                  [](Camera& c) { c.layer_cull_distances[8] = 50; },
                  true},
        SightCase{"BesideTheViewBeyondItsLayersSphericalCullDistance",
                  {22, 0, 46},
                  8,
                  [](Camera& c) {
                    // The box is 46 deep along the view but sqrt(22*22 + 46*46), about 51, from
                    // the camera. The same limit of 50 therefore keeps it in the case above,
                    // measured along the view, and drops it here, measured as a sphere.
                    c.layer_cull_distances[8] = 50;
                    c.layer_cull_spherical = true;
                  },
                  false},
        SightCase{"AheadWithinItsLayersSphericalCullDistance",
                  {0, 0, 40},
                  8,
                  [](Camera& c) {
                    // Straight ahead, depth and true distance are both 40, so the spherical
                    // measure also stays under 50.
                    c.layer_cull_distances[8] = 50;
                    c.layer_cull_spherical = true;
                  },
                  true},
        SightCase{"AnotherLayersCullDistanceDoesNotApply",
                  {0, 0, 60},
                  0,
                  [](Camera& c) { c.layer_cull_distances[8] = 50; },
                  true},
        SightCase{"MaskedOut",
                  {0, 0, 10},
                  8,
                  [](Camera& c) { c.culling_mask = LayerMask::all().without(8); },
                  false},
        SightCase{
            "OnADisabledCamera", {0, 0, 10}, 0, [](Camera& c) { c.set_enabled(false); }, false},
        SightCase{"OnACameraOfAnInactiveObject",
                  {0, 0, 10},
                  0,
                  [](Camera& c) { c.object().set_active(false); },
                  false},
        SightCase{"OnACameraThatDoesNotCount",
                  {0, 0, 10},
                  0,
                  [](Camera& c) { c.counts_for_visibility = false; },
                  false},
        SightCase{"InsideAnOrthographicView",
                  {4, 0, 10},
                  0,
                  [](Camera& c) {
                    // An orthographic view does not widen with depth, so the sideways offset of 4
                    // decides this case, not the distance of 10.
                    c.orthographic = true;
                    c.orthographic_size = 5;
                  },
                  true},
        SightCase{"OutsideAnOrthographicView",
                  {0, 8, 10},
                  0,
                  [](Camera& c) {
                    c.orthographic = true;
                    c.orthographic_size = 5;
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The box ahead is in view only of the camera that does not count, so it must stay out of the
// journal; the box behind needs just the one counting camera.
TEST(Visibility, AnyOneCountingCameraIsEnough) {
  RenderWorld w;
  w.camera({0, 0, 0})->counts_for_visibility = false;  // the map camera
  w.camera({0, 0, 0}, {0, 180, 0}, "Back");            // looks along -z
  w.watched_box("ahead", {0, 0, 10});
  w.watched_box("behind", {0, 0, -10});
  w.simulate(0.1f);
  EXPECT_EQ(w.journal, (Lines{"behind:visible"}));
}

// ---- Changes over time ----------------------------------------------------------------

TEST(Visibility, EachChangeIsReportedExactlyOnce) {
  RenderWorld w;
  w.camera({0, 0, 0});
  SceneObject* box = w.watched_box("box", {0, 0, 10});
  // The box stays in view for the whole half second, so a report repeated on later frames would
  // show up as an extra journal line.
  w.simulate(0.5f);
  box->set_position({0, 0, -10});
  w.simulate(0.5f);
  box->set_position({0, 0, 20});
  w.simulate(0.5f);
  EXPECT_EQ(w.journal, (Lines{"box:visible", "box:invisible", "box:visible"}));
}

TEST(Visibility, ACameraTurningAwayMakesItsViewInvisible) {
  RenderWorld w;
  Camera* cam = w.camera({0, 0, 0});
  w.watched_box("a", {0, 0, 10});
  w.watched_box("b", {0, 0, -10});
  w.simulate(0.1f);
  // Both boxes change in the same pass. The journal is compared in order, so the expected list
  // also fixes that a's invisible comes before b's visible.
  cam->object().set_euler({0, 180, 0});
  w.simulate(0.1f);
  EXPECT_EQ(w.journal, (Lines{"a:visible", "a:invisible", "b:visible"}));
}

TEST(Visibility, ADeactivatedObjectGetsNoReportAndStartsUnseenWhenReactivated) {
  RenderWorld w;
  w.camera({0, 0, 0});
  SceneObject* box = w.watched_box("box", {0, 0, 10});
  w.simulate(0.1f);
  box->set_active(false);
  w.simulate(0.1f);
  // The flag is cleared although no callback went out. Two visible reports can therefore follow
  // each other with no invisible between them, and a listener must not count on strict pairs.
  EXPECT_FALSE(box->get_component<MeshRenderer>()->is_visible());
  EXPECT_EQ(w.journal, (Lines{"box:visible"})) << "inactive objects get no callbacks";
  box->set_active(true);
  w.frame();  // its first report comes in the frame it wakes
  EXPECT_EQ(w.journal, (Lines{"box:visible", "box:visible"}));
  EXPECT_TRUE(box->get_component<MeshRenderer>()->is_visible());
}

TEST(Visibility, SwitchingTheRendererOffOnAnActiveObjectReportsInvisible) {
  RenderWorld w;
  w.camera({0, 0, 0});
  SceneObject* box = w.watched_box("box", {0, 0, 10});
  auto* r = box->get_component<MeshRenderer>();
  w.simulate(0.1f);
  // Unlike deactivating the object, this leaves it active and able to receive callbacks, so the
  // loss of sight is reported.
  r->set_enabled(false);
  w.simulate(0.1f);
  r->set_enabled(true);
  w.simulate(0.1f);
  EXPECT_EQ(w.journal, (Lines{"box:visible", "box:invisible", "box:visible"}));
}

TEST(Visibility, DisabledBehavioursStillHearTheReports) {
  RenderWorld w;
  w.camera({0, 0, 0});
  SceneObject* box = w.watched_box("box", {0, 0, 10});
  box->get_component<test::VisibilityWatcher>()->set_enabled(false);
  w.simulate(0.1f);
  EXPECT_EQ(w.journal, (Lines{"box:visible"}));
}

TEST(Visibility, ReportsGoToTheRenderersOwnObjectOnly) {
  RenderWorld w;
  w.camera({0, 0, 0});
  SceneObject* parent = w.world.create_object("car");
  auto* pw = parent->add_component<test::VisibilityWatcher>();
  // Wired to the same journal as the body's watcher, so a report that wrongly climbed to the
  // parent would appear as "car:visible" and break the comparison.
  pw->journal = &w.journal;
  pw->label = "car";
  SceneObject* body = w.watched_box("body", {0, 0, 10});
  body->set_parent(parent);
  w.simulate(0.1f);
  EXPECT_EQ(w.journal, (Lines{"body:visible"}));
}

// Spawns a box during on_frame: it is reported in that same frame.
class Spawner : public Behaviour {
  ENGINE_COMPONENT(Spawner)
 public:
  // Must be set before the frame numbered at_frame, because on_frame uses it unchecked.
  RenderWorld* w = nullptr;
  uint64_t at_frame = 3;
  uint64_t spawned_in = 0;
  // Tests for equality, so one box is spawned and later frames add no more.
  void on_frame() override {
    if (time().frame_count == at_frame) {
      w->watched_box("new", {0, 0, 10});
      spawned_in = time().frame_count;
    }
  }
};

TEST(Visibility, ANewRendererStartsUnseenAndIsReportedInItsFirstFrame) {
  RenderWorld w;
  w.camera({0, 0, 0});
  auto* s = w.world.create_object("spawner")->add_component<Spawner>();
  s->w = &w;
  // The third frame is both the one that spawns the box and the last one run, so its report cannot
  // have come from a later pass.
  for (int i = 0; i < 3; ++i) w.frame();
  ASSERT_EQ(s->spawned_in, 3u);
  EXPECT_EQ(w.journal, (Lines{"new:visible"}));
}

TEST(Visibility, ACopyOfASeenObjectStartsUnseen) {
  RenderWorld w;
  w.camera({0, 0, 0});
  SceneObject* box = w.watched_box("box", {0, 0, 10});
  w.simulate(0.1f);
  SceneObject* copy = w.world.instantiate(*box, {0, 0, 12}, Quat(1, 0, 0, 0));
  // Checked before any pass has run on the copy: the original's seen state must not come along
  // with it.
  EXPECT_FALSE(copy->get_component<MeshRenderer>()->is_visible());
  w.frame();
  EXPECT_TRUE(copy->get_component<MeshRenderer>()->is_visible());
  EXPECT_EQ(w.journal, (Lines{"box:visible", "box:visible"}));  // the copy keeps the label
}

TEST(Visibility, ADestroyedRendererSendsNothingMore) {
  RenderWorld w;
  w.camera({0, 0, 0});
  SceneObject* box = w.watched_box("box", {0, 0, 10});
  w.simulate(0.1f);
  w.world.destroy(box);
  w.simulate(0.2f);
  EXPECT_EQ(w.journal, (Lines{"box:visible"}));
  // The box held the world's only renderer, so zero shows that the render system dropped its entry
  // as well as falling silent.
  EXPECT_EQ(w.render->renderer_count(), 0);
}

TEST(Visibility, ThePassPublishesItsTime) {
  RenderWorld w;
  w.camera({0, 0, 0});
  w.frame();
  EXPECT_TRUE(w.world.metrics().has("render.visibility_ms"));
  // The fallback of -1 fails this check, so an absent metric cannot pass as a time of zero.
  EXPECT_GE(w.world.metrics().get("render.visibility_ms", -1), 0.0);
}

// ---- The grid against a plain test of every renderer ---------------------------------

TEST(Visibility, TheGridAgreesWithTestingEveryRendererAgainstEveryCamera) {
  RenderWorld w;
  // The fixed seed makes a failure repeatable. The exact layout may still differ between standard
  // libraries, so expectations are recomputed from the boxes, not written down.
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> pos(-400, 400), height(0, 30), size(0.2f, 60);
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 600; ++i) {
    // Every fourth box, 150 of the 600, goes on layer 9, the layer that c2 limits to 120.
    SceneObject* o = w.box("b" + std::to_string(i), {pos(rng), height(rng), pos(rng)},
                           {size(rng), size(rng) * 0.3f, size(rng)}, i % 4 == 0 ? 9 : 0);
    all.push_back(o->get_component<MeshRenderer>());
  }
  std::vector<Camera*> cams = {w.camera({0, 10, 0}, {5, 30, 0}, "c1"),
                               w.camera({100, 50, -200}, {30, -60, 0}, "c2"),
                               w.camera({-50, 2, 50}, {0, 200, 0}, "c3")};
  cams[0]->far_clip = 300;
  cams[1]->far_clip = 1000;
  cams[1]->layer_cull_distances[9] = 120;
  cams[2]->far_clip = 150;
  cams[2]->orthographic = true;
  cams[2]->orthographic_size = 40;
  // Over six steps the starting index runs 0, 1, 2, 0, 1, 2, so each box is moved twice and stays
  // put in the other passes, where a stale grid entry would show.
  for (int step = 0; step < 6; ++step) {
    // Move a third of the boxes between passes so cells change.
    for (size_t i = step % 3; i < all.size(); i += 3)
      all[i]->object().set_position({pos(rng), height(rng), pos(rng)});
    cams[0]->object().rotate({0, 40, 0});
    w.frame();
    int seen = 0;
    for (MeshRenderer* r : all) {
      bool expected = false;
      for (Camera* c : cams) {
        Bounds b = r->bounds();
        bool in = c->frustum().intersects(b);
        // Zero means the layer has no limit of its own, leaving the frustum test to decide.
        float cull = c->layer_cull_distances[r->object().layer()];
        if (in && cull > 0) {
          // Finds the depth of the box corner nearest along the view: on each axis the min side if
          // the camera looks toward plus, else the max side. Looking along +z from the origin, a
          // box from z = 115 to 135 has depth 115 and passes a limit of 120, though its centre at
          // 125 would not.
          Vec3 f = c->object().forward(), e = c->object().position();
          Vec3 corner(f.x >= 0 ? b.min.x : b.max.x, f.y >= 0 ? b.min.y : b.max.y,
                      f.z >= 0 ? b.min.z : b.max.z);
          in = glm::dot(corner - e, f) <= cull;
        }
        expected = expected || in;
      }
      ASSERT_EQ(r->is_visible(), expected) << r->object().name() << " at step " << step;
      seen += expected;
    }
    // Without these two bounds, a layout with everything or nothing in view would let the
    // comparison pass while proving little.
    EXPECT_GT(seen, 10) << "the cameras should see a fair share";
    EXPECT_LT(seen, static_cast<int>(all.size())) << "and miss some";
  }
}

// ---- Headless and offscreen agree -------------------------------------------------------

Lines scripted_run(bool gl, bool* gl_ok) {
  RenderWorld w(gl, 320, 180);
  *gl_ok = w.render->gl_available();
  Camera* cam = w.camera({0, 1.5f, 0});
  cam->far_clip = 80;
  cam->layer_cull_distances[8] = 30;
  // Boxes stand 15 degrees apart in a full circle, at distances from 10 to 79, just inside the far
  // clip of 80. Every third is on layer 8, limited to 30: b6 at 28 lies within it, b9 at 37
  // beyond.
  for (int i = 0; i < 24; ++i) {
    float a = i * 15.0f * kDegToRad;
    w.watched_box("b" + std::to_string(i),
                  {std::sin(a) * (10 + i * 3), 0, std::cos(a) * (10 + i * 3)}, i % 3 == 0 ? 8 : 0);
  }
  Lines out;
  SceneObject* first = w.world.find_by_name("b0");
  for (int f = 0; f < 120; ++f) {
    // Three degrees a frame makes one full turn in 120 frames. At frame 60 the camera faces 180
    // degrees with b0 directly behind it; b0 is back at frame 90, before the turn brings it to the
    // front again.
    cam->object().set_euler({0, f * 3.0f, 0});
    if (f == 60) first->set_active(false);
    if (f == 90) first->set_active(true);
    w.frame();
    // The frame number makes the later comparison cover when a report came, not just its order.
    // Clearing the journal afterwards keeps a line from being stamped again next frame.
    for (auto& line : w.journal) out.push_back(std::to_string(f) + " " + line);
    w.journal.clear();
  }
  return out;
}

TEST(Visibility, HeadlessAndOffscreenRunsReportTheSameSequence) {
  bool ignore = false, gl_ok = false;
  Lines headless = scripted_run(false, &ignore);
  Lines offscreen = scripted_run(true, &gl_ok);
  // Comes before both expectations, so without a context neither run is judged.
  if (!gl_ok) GTEST_SKIP() << "no GL context can be made here: offscreen half skipped";
  // Keeps two empty or nearly empty sequences from counting as agreement.
  EXPECT_GT(headless.size(), 20u);
  EXPECT_EQ(headless, offscreen);
}

}  // namespace
