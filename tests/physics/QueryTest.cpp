/*
 * Checks what rays, line casts, sphere casts and box overlaps find in a row of boxes along +z.
 * SetUp() builds the row afresh for each test, and the tests tell the boxes apart by object name.
 * The boxes are 1 m deep, so their faces lie half a metre either side of their centres, and the
 * expected distances follow from that. Most tests query at once without a step, so they also rely
 * on new colliders being found before the world first ticks.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {

class QueryTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    // Along +z from the origin: a trigger at 5, a wall on layer 8 at 10, a wall at 20.
    box("Zone", {0, 0, 5}, {2, 2, 1}, 0, true);
    box("Near", {0, 0, 10}, {2, 2, 1}, 0)->set_layer(8);
    box("Far", {0, 0, 20}, {2, 2, 1}, 0);
    box("Hidden", {0, 0, 30}, {2, 2, 1}, 0)->set_layer(Layers::kIgnoreRaycast);
  }
};

TEST_F(QueryTest, ARayStopsAtTheNearestSolidColliderAndSkipsTriggers) {
  auto hit = physics->raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Near");
  // The wall's centre is at 10 and its near face at 10 - 0.5 = 9.5; the normal points back at the
  // caller, hence -1 in z.
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
}

TEST_F(QueryTest, TriggersAnswerOnlyWhenAskedFor) {
  auto hit = physics->raycast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kInfinity,
                              Layers::default_query_mask(), true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Zone");
}

TEST_F(QueryTest, MasksLeaveLayersOut) {
  // With layer 8 out of the mask, Near no longer blocks the ray and the next solid box answers.
  auto hit = physics->raycast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kInfinity,
                              Layers::default_query_mask().without(8));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Far");
  // The default mask skips "Ignore Raycast"; an explicit one may include it.
  auto behind = physics->raycast({0, 0, 25}, {0, 0, 1});
  // z 25 is already past Far's back face at 20.5, so only Hidden lies ahead, and the default mask
  // leaves it out.
  EXPECT_FALSE(behind);
  auto seen = physics->raycast({0, 0, 25}, {0, 0, 1}, 100, LayerMask::all());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->object->name(), "Hidden");
}

TEST_F(QueryTest, RaycastAllListsHitsNearestFirst) {
  auto hits =
      physics->raycast_all({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kInfinity, LayerMask::all(), true);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.object->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Near", "Far", "Hidden"}));
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

TEST_F(QueryTest, LengthsAndLinecastsEndWhereTheySay) {
  // The face at 9.5 lies between the two lengths: 9.0 stops short of it, 9.6 reaches 0.1 m past
  // it.
  EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, 9.0f));
  EXPECT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 9.6f));
  EXPECT_FALSE(physics->linecast({0, 0, 0}, {0, 0, 9}));
  // A line cast takes an end point, not a direction. This one runs backwards and meets Near's far
  // face at 10.5, so the distance is 15 - 10.5 = 4.5.
  auto hit = physics->linecast({0, 0, 15}, {0, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Near");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(QueryTest, ASphereCastTouchesWhatAThinRayMisses) {
  // 1.4 m to the side: the ray passes the 2 m wide wall, a 0.5 m sphere does not.
  EXPECT_FALSE(physics->raycast({1.4f, 0, 0}, {0, 0, 1}, 15));
  auto hit = physics->sphere_cast({1.4f, 0, 0}, 0.5f, {0, 0, 1}, 15);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Near");
  // The sphere's centre passes 0.4 m outside the wall's edge at x 1, so it touches that edge when
  // still sqrt(0.25 - 0.16) = 0.3 m short of the face, at about 9.2.
  EXPECT_GT(hit->distance, 8.5f);
  EXPECT_LT(hit->distance, 9.5f);
}

TEST_F(QueryTest, RaysHitBodiesAndReportThem) {
  SceneObject* crate = box("Crate", {0, 5, 0}, {1, 1, 1}, 2);
  crate->get_component<RigidBody>()->set_use_gravity(false);
  auto hit = physics->raycast({0, 20, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, crate);
  EXPECT_EQ(hit->body, crate->get_component<RigidBody>());
  // The crate's top is at 5.5, and 20 - 5.5 = 14.5.
  EXPECT_NEAR(hit->distance, 14.5f, 1e-2f);
}

TEST_F(QueryTest, SceneryMovedByTransformIsMetWhereItNowStands) {
  // Well away from the fixture's walls: a floor, and a pillar that is moved after the
  // scenery has long settled.
  box("Floor", {50, -0.5f, 0}, {20, 1, 20}, 0);
  SceneObject* pillar = box("Pillar", {58, 1, 0}, {1, 2, 1}, 0);
  simulate(1.0f);
  pillar->set_position({50, 1, 0});
  SceneObject* on_top = ball("OnTop", {50, 4, 0}, 0.25f, 1);
  SceneObject* where_it_was = ball("WhereItWas", {58, 4, 0}, 0.25f, 1);
  simulate(1.5f);
  auto hit = physics->raycast({45, 1, 0}, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, pillar);
  EXPECT_NEAR(hit->point.x, 49.5f, 1e-3f);
  // The pillar's top is at 2, so a ball of radius 0.25 rests at 2.25. The other ball must reach
  // the floor at 0.25; if the pillar's old place still counted, it would stop at 2.25 too.
  EXPECT_NEAR(on_top->position().y, 2.25f, 0.05f);
  EXPECT_NEAR(where_it_was->position().y, 0.25f, 0.05f);
}

TEST_F(QueryTest, ABoxOverlapListsWhatItCutsInto) {
  // The walls of the fixture stand 1 m deep along z: "Near" 9.5 to 10.5 (layer 8), "Far"
  // 19.5 to 20.5, the trigger "Zone" 4.5 to 5.5 and "Hidden" (ignored by rays) at 30.
  box("Crate", {0, 0, 40}, {1, 1, 1}, 5)->get_component<RigidBody>()->set_use_gravity(false);
  step();
  struct Case {
    const char* what;
    // Half extents: a half of 6 makes a box 12 m long.
    Vec3 centre, half;
    float turn;  // degrees about y
    LayerMask mask;
    bool triggers;
    std::vector<std::string> found;
  };
  // This is the default query mask, not LayerMask::all(), which is why the box on the ignored
  // layer is not found.
  const LayerMask all = Layers::default_query_mask();
  // The long box at 15 spans z 9 to 21 and cuts both walls; turned by 90 degrees it spans only 14
  // to 16 and fits between them. The box at 11.5 ends exactly on Near's face at 10.5, and a shared
  // face counts as no overlap.
  const Case cases[] = {
      {"inside a wall", {0, 0, 10}, {1, 1, 1}, 0, all, false, {"Near"}},
      {"between the walls", {0, 0, 15}, {1, 1, 1}, 0, all, false, {}},
      {"long enough for both", {0, 0, 15}, {1, 1, 6}, 0, all, false, {"Near", "Far"}},
      {"the same turned across", {0, 0, 15}, {1, 1, 6}, 90, all, false, {}},
      {"a layer left out", {0, 0, 15}, {1, 1, 6}, 0, all.without(8), false, {"Far"}},
      {"touching a face", {0, 0, 11.5f}, {1, 1, 1}, 0, all, false, {}},
      {"a trigger unasked", {0, 0, 5}, {1, 1, 1}, 0, all, false, {}},
      {"a trigger asked for", {0, 0, 5}, {1, 1, 1}, 0, all, true, {"Zone"}},
      {"on the ignored layer", {0, 0, 30}, {1, 1, 1}, 0, all, false, {}},
      {"a body's collider", {0.5f, 0, 40.5f}, {1, 1, 1}, 0, all, false, {"Crate"}},
  };
  for (const Case& k : cases) {
    std::vector<std::string> names;
    for (Collider* c : physics->overlap_box(k.centre, k.half, angle_axis(k.turn, Vec3(0, 1, 0)),
                                            k.mask, k.triggers))
      names.push_back(c->object().name());
    // Sorting both lists leaves the order of results out of the check, while a collider listed
    // twice still fails it.
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = k.found;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want) << k.what;
  }
}

}  // namespace physics_test
