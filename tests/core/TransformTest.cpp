/*
 * Fixes the conventions and guarantees of object poses: axis directions, rotation order,
 * parenting, change versions, batch pose writes and the refusal of non-finite input, along with
 * the math and random helpers. Many tests set a pose one way and compare it with a hand-computed
 * value or with a second world driven by plain setters. Versions are compared for being new, not
 * for particular values, since callers use them to notice that a world pose may have changed.
 * Vectors are compared with a tolerance, except where a refused write must leave the pose exactly
 * as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Comparing by component makes a failure name the axis that is off.
void expect_vec(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, PositivePitchTurnsForwardTowardDown) {
  // The sun at x = 90 points straight down: "overhead".
  expect_vec(quat_from_euler({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0});
  // Positive yaw turns forward from +z toward +x, and positive roll turns +x toward +y. Together
  // with the pitch above, this fixes the sign of all three angles.
  expect_vec(quat_from_euler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
  expect_vec(quat_from_euler({0, 0, 90}) * Vec3(1, 0, 0), {0, 1, 0});
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
  Quat q = quat_from_euler({30, 40, 50});
  // In a quaternion product the rightmost factor acts first, so this applies 50 degrees about z,
  // then 30 about x, then 40 about y.
  Quat manual = angle_axis(40, {0, 1, 0}) * angle_axis(30, {1, 0, 0}) * angle_axis(50, {0, 0, 1});
  EXPECT_LT(angle_between(q, manual), 1e-3f);
}

TEST(Transform, EulerReadsBackInZeroTo360) {
  struct Case {
    Vec3 in, out;
  };
  // Angles come back wrapped into the range: -10 + 360 = 350 and 370 - 360 = 10. The inputs keep
  // pitch away from 90 degrees, where yaw and roll could not be told apart.
  for (Case c : {Case{{-10, 0, 0}, {350, 0, 0}}, Case{{0, -90, 0}, {0, 270, 0}},
                 Case{{0, 0, -45}, {0, 0, 315}}, Case{{10, 370, 20}, {10, 10, 20}},
                 Case{{45, 120, 60}, {45, 120, 60}}}) {
    Vec3 e = euler_from_quat(quat_from_euler(c.in));
    expect_vec(e, c.out, 1e-2f);
  }
}

TEST(Transform, RawQuaternionsAreNormalisedOnAssignment) {
  World w;
  SceneObject* o = w.create_object("door");
  // The length of this quaternion is about 180.6, so storing it as given would scale the object as
  // well as turn it.
  o->set_rotation(Quat(180, 0, 15, 0));  // w, x, y, z
  Quat q = o->rotation();
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
  // A zero quaternion has no direction to normalise, so the setter falls back to the identity
  // instead of dividing by zero.
  o->set_rotation(Quat(0, 0, 0, 0));
  EXPECT_LT(angle_between(o->rotation(), Quat(1, 0, 0, 0)), 1e-3f);
}

TEST(Transform, ParentingKeepsTheWorldPose) {
  World w;
  SceneObject* car = w.create_object("car");
  car->set_position({10, 0, 5});
  car->set_euler({0, 90, 0});
  SceneObject* player = w.create_object("player");
  player->set_position({12, 1, 5});
  player->set_parent(car);
  expect_vec(player->position(), {12, 1, 5});
  // The world offset is (2, 1, 0). The car faces +x, so those 2 units lie along its own z axis.
  expect_vec(player->local_position(), {0, 1, 2});  // two metres ahead of the car
  car->set_position({0, 0, 0});
  // The car moved by (-10, 0, -5), and the player follows: 12 - 10 = 2 and 5 - 5 = 0.
  expect_vec(player->position(), {2, 1, 0});
  player->set_parent(nullptr);
  expect_vec(player->position(), {2, 1, 0});
}

TEST(Transform, PointsAndDirectionsRoundTrip) {
  World w;
  SceneObject* o = w.create_object("o");
  o->set_position({3, 4, 5});
  o->set_euler({10, 20, 30});
  o->set_local_scale({2, 2, 2});
  Vec3 p(1, -2, 3);
  expect_vec(o->inverse_transform_point(o->transform_point(p)), p);
  expect_vec(o->inverse_transform_direction(o->transform_direction(p)), p);
  // The local scale of 2 stretches the unit step along z, so the point lands two units ahead of
  // the object.
  expect_vec(o->transform_point({0, 0, 1}), o->position() + o->forward() * 2.0f);
}

TEST(Transform, LookAtFacesThePoint) {
  World w;
  SceneObject* o = w.create_object("o");
  o->set_position({1, 0, 1});
  o->look_at({1, 0, 11});
  expect_vec(o->forward(), {0, 0, 1});
  // The target is 10 units away along -x at the same height, so forward becomes -x and up stays
  // vertical.
  o->look_at({-9, 0, 1});
  expect_vec(o->forward(), {-1, 0, 0});
  expect_vec(o->up(), {0, 1, 0});
}

TEST(Transform, RotateAndTranslateInOwnSpace) {
  World w;
  SceneObject* o = w.create_object("o");
  o->rotate({0, 90, 0});
  // Without a space argument the move follows the object's own axes: after the yaw of 90 degrees,
  // 2 along local z is 2 along world x.
  o->translate({0, 0, 2});
  expect_vec(o->position(), {2, 0, 0});
  o->translate({0, 0, 1}, Space::World);
  expect_vec(o->position(), {2, 0, 1});
}

TEST(Transform, TransformVersionChangesForChildrenWhenTheParentMoves) {
  World w;
  SceneObject* p = w.create_object("p");
  SceneObject* c = p->add_child("c");
  uint64_t v = c->transform_version();
  // The child itself is not touched, but its world pose follows the parent, so its version has to
  // change too.
  p->set_position({1, 0, 0});
  EXPECT_NE(c->transform_version(), v);
}

// A small arm: shoulder -> elbow -> hand, and a sibling lamp on the shoulder.
struct Arm {
  SceneObject* shoulder;
  SceneObject* elbow;
  SceneObject* hand;
  SceneObject* lamp;
  explicit Arm(World& w) {
    shoulder = w.create_object("shoulder");
    elbow = shoulder->add_child("elbow");
    hand = elbow->add_child("hand");
    lamp = shoulder->add_child("lamp");
    shoulder->set_position({1, 2, 3});
    elbow->set_local_position({0, -0.3f, 0});
    hand->set_local_position({0, -0.25f, 0});
    lamp->set_local_position({0.2f, 0, 0});
  }
  // The order matches the expected flags in the pose test, which compares both lists by index.
  std::vector<SceneObject*> all() const { return {shoulder, elbow, hand, lamp}; }
};

// Applies the same change as one batch in one world and through single setters in another, then
// expects equal poses. It also checks which versions changed: a turned or shifted elbow marks the
// hand below it, but not the shoulder above or the lamp beside it.
TEST(Transform, PoseWritesMoveLikeSingleSettersAndMarkWhatMoved) {
  const Quat bend = quat_from_euler({30, 0, 0}), twist = quat_from_euler({0, 45, 0});
  struct Case {
    const char* what;
    bool elbow_turns, hand_turns, elbow_shifts;
    std::vector<bool> moved;  // shoulder, elbow, hand, lamp
  };
  const Case cases[] = {
      {"nothing differs", false, false, false, {false, false, false, false}},
      {"elbow turns", true, false, false, {false, true, true, false}},
      {"hand turns", false, true, false, {false, false, true, false}},
      {"both turn", true, true, false, {false, true, true, false}},
      {"elbow shifts", false, false, true, {false, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World wa, wb;
    Arm batch(wa), single(wb);
    std::vector<uint64_t> before;
    // Versions are taken after the arm is set up, so a difference later comes from the batch
    // alone.
    for (SceneObject* o : batch.all()) before.push_back(o->transform_version());
    // Every bone is written; only the ones with new values count as moved.
    SceneObject::LocalPoseWrite writes[3];
    writes[0] = {batch.shoulder, batch.shoulder->local_rotation()};
    // The third member says whether the position is to be written as well. The entries for
    // shoulder and hand leave it out and change rotation alone.
    writes[1] = {batch.elbow, c.elbow_turns ? bend : batch.elbow->local_rotation(), c.elbow_shifts,
                 c.elbow_shifts ? Vec3(0, -0.4f, 0) : batch.elbow->local_position()};
    writes[2] = {batch.hand, c.hand_turns ? twist : batch.hand->local_rotation()};
    SceneObject::write_local_poses(writes, 3);
    if (c.elbow_turns) single.elbow->set_local_rotation(bend);
    if (c.elbow_shifts) single.elbow->set_local_position({0, -0.4f, 0});
    if (c.hand_turns) single.hand->set_local_rotation(twist);
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(batch.all()[i]->name());
      EXPECT_EQ(batch.all()[i]->transform_version() != before[i], c.moved[i]);
      expect_vec(batch.all()[i]->position(), single.all()[i]->position());
      // A quaternion and its negative describe the same rotation, so the absolute dot product is 1
      // when the rotations agree.
      EXPECT_NEAR(std::abs(glm::dot(batch.all()[i]->rotation(), single.all()[i]->rotation())), 1.0f,
                  1e-6f);
    }
  }
}

TEST(Transform, EveryLaterMoveGivesANewVersion) {
  World w;
  Arm arm(w);
  std::vector<uint64_t> seen{arm.hand->transform_version()};
  // Each call reads the hand's version, compares it with all versions read so far and records it,
  // so returning to an older number would count as a failure, not just an unchanged one.
  auto moved = [&] {
    uint64_t v = arm.hand->transform_version();
    bool fresh = std::find(seen.begin(), seen.end(), v) == seen.end();
    seen.push_back(v);
    return fresh;
  };
  SceneObject::LocalPoseWrite turn{arm.elbow, quat_from_euler({10, 0, 0})};
  SceneObject::write_local_poses(&turn, 1);
  EXPECT_TRUE(moved());
  arm.shoulder->set_position({0, 0, 0});
  EXPECT_TRUE(moved());
  arm.hand->set_local_rotation(quat_from_euler({0, 0, 5}));
  EXPECT_TRUE(moved());
  // Reparenting gives a new version even when the world pose is kept, because the chain of parents
  // it is computed from is different.
  arm.hand->set_parent(arm.lamp);
  EXPECT_TRUE(moved());
  SceneObject::write_local_poses(&turn, 1);  // the elbow is already there, and no longer above
  EXPECT_FALSE(moved());
  // The hand now hangs under the lamp, so a change of the lamp's scale reaches it.
  arm.lamp->set_local_scale({2, 2, 2});
  EXPECT_TRUE(moved());
}

// Repeated moves between reads: whatever is read after a move shows a version
// not seen before and the pose of that move.
TEST(Transform, ReadsAfterRepeatedMovesSeeTheLatest) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the steps capture nothing; they get the arm and
    // its world as arguments so the same step can drive both worlds.
    void (*step)(Arm&, World&, int);  // the i-th move
  };
  const Case cases[] = {
      {"shoulder moves",
       [](Arm& a, World&, int i) {
         a.shoulder->set_position({1.0f * i, 0, 0});
       }},
      {"shoulder and elbow move",
       [](Arm& a, World&, int i) {
         a.shoulder->set_position({1.0f * i, 0, 0});
         a.elbow->set_local_euler({10.0f * i, 0, 0});
       }},
      {"the hand moves to another parent",
       [](Arm& a, World&, int i) {
         // Odd rounds hang the hand under the lamp and even rounds under the elbow, so the parent
         // chain changes between reads.
         a.hand->set_parent(i % 2 ? a.lamp : a.elbow, false);
         a.shoulder->set_position({0, 1.0f * i, 0});
       }},
      {"a new child appears below",
       [](Arm& a, World& w, int i) {
         a.shoulder->set_position({0, 0, 1.0f * i});
         // From round 1 on, the arm's hand pointer names the new child, so later reads watch an
         // object that was added below an already moved parent.
         if (i == 1) a.hand = w.create_object("ring", a.hand);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both worlds receive identical steps, but the reference is read just for its pose. Reads in
    // the first world can therefore not hide a stale result by refreshing the second.
    World w, ref;
    Arm arm(w), check(ref);
    std::vector<uint64_t> seen;
    for (int i = 1; i <= 6; ++i) {
      c.step(arm, w, i);
      c.step(check, ref, i);
      // Some rounds move twice before anything is read.
      if (i % 3 == 0) {
        // Adding 10 makes the extra move differ from the first: in round 3 the shoulder goes to 3
        // and then to 13, and a read must show 13.
        c.step(arm, w, i + 10);
        c.step(check, ref, i + 10);
      }
      // Reads alternate between the version alone, the version and the pose, or neither.
      if (i % 2 == 0) continue;
      uint64_t v = arm.hand->transform_version();
      EXPECT_EQ(std::find(seen.begin(), seen.end(), v), seen.end()) << "round " << i;
      seen.push_back(v);
      if (i % 4 == 3) expect_vec(arm.hand->position(), check.hand->position());
    }
  }
}

TEST(MathHelpers, AnglesAndInterpolation) {
  // The short way from 350 to 10 is +20 degrees, so halfway is 360; the result is not wrapped to
  // 0.
  EXPECT_NEAR(lerp_angle(350, 10, 0.5f), 360, 1e-4f);
  EXPECT_NEAR(delta_angle(10, 350), -20, 1e-4f);
  // The value rises to 2 and then falls again: 3.5 is 1.5 past the peak, which gives 2 - 1.5 =
  // 0.5.
  EXPECT_NEAR(ping_pong(3.5f, 2), 0.5f, 1e-5f);
  EXPECT_NEAR(ping_pong(1.5f, 2), 1.5f, 1e-5f);
  EXPECT_NEAR(angle({1, 0, 0}, {0, 0, 1}), 90, 1e-3f);
  // Ties go to the even neighbour, so 2.5 goes down and 3.5 goes up; plain rounding away from zero
  // would give 3 for the first.
  EXPECT_EQ(round_half_even(2.5), 2);
  EXPECT_EQ(round_half_even(3.5), 4);
  EXPECT_EQ(round_half_even(-2.5), -2);
  EXPECT_TRUE(approx_equal({1, 2, 3}, {1, 2, 3.000001f}));
  EXPECT_FALSE(approx_equal({1, 2, 3}, {1, 2, 3.01f}));
  Quat a = quat_from_euler({0, 0, 0}), b = quat_from_euler({0, 90, 0});
  EXPECT_NEAR(angle_between(slerp(a, b, 0.5f), quat_from_euler({0, 45, 0})), 0, 1e-2f);
}

TEST(RandomRanges, IntegerRangesExcludeTheUpperBoundAndFloatsIncludeBoth) {
  // The fixed seed makes the draws repeatable, so the check that each value turns up does not vary
  // from run to run.
  Random r(42);
  bool seen[3] = {false, false, false};
  for (int i = 0; i < 2000; ++i) {
    int v = r.range_int(-1, 2);
    ASSERT_GE(v, -1);
    ASSERT_LT(v, 2);
    // Shifts the values -1, 0 and 1 to the indices 0, 1 and 2.
    seen[v + 1] = true;
    float f = r.range_float(2, 3);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  // With equal bounds the half-open range is empty, and the result is the bound itself.
  EXPECT_EQ(r.range_int(5, 5), 5);
  // Two generators with the same seed must give the same sequence, which also shows that they
  // share no state.
  Random a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range_int(0, 1000), b.range_int(0, 1000));
}

// Every way of moving an object refuses NaN and both infinities: the pose
// stays as it was, and the object logs one line however often it is refused.
struct PoseSetter {
  const char* name;
  std::function<void(SceneObject&, float x)> give;
};

TEST(Transform, NonFiniteNumbersAreRefusedAndThePoseKept) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Each entry puts x into one component and keeps the rest finite, so a single bad number has to
  // be enough for refusal.
  const PoseSetter setters[] = {
      {"set_position",
       [](SceneObject& o, float x) {
         o.set_position({x, 0, 0});
       }},
      {"set_local_position",
       [](SceneObject& o, float x) {
         o.set_local_position({0, x, 0});
       }},
      {"set_rotation", [](SceneObject& o, float x) { o.set_rotation(Quat(x, 0, 1, 0)); }},
      {"set_local_rotation",
       [](SceneObject& o, float x) { o.set_local_rotation(Quat(1, x, 0, 0)); }},
      {"set_euler",
       [](SceneObject& o, float x) {
         o.set_euler({0, x, 0});
       }},
      {"set_local_scale",
       [](SceneObject& o, float x) {
         o.set_local_scale({1, x, 1});
       }},
      {"set_position_and_rotation",
       [](SceneObject& o, float x) {
         o.set_position_and_rotation({0, 0, x}, Quat(1, 0, 0, 0));
       }},
      {"look_at",
       [](SceneObject& o, float x) {
         o.look_at({x, 0, 5});
       }},
      {"look_at_up",
       [](SceneObject& o, float x) {
         // The target is valid here and the up vector is not, so both arguments need checking.
         o.look_at({0, 0, 5}, {0, x, 0});
       }},
      {"rotate",
       [](SceneObject& o, float x) {
         o.rotate({x, 0, 0});
       }},
      {"rotate_around",
       [](SceneObject& o, float x) {
         o.rotate_around({0, 0, 0}, {0, 1, 0}, x);
       }},
      {"translate",
       [](SceneObject& o, float x) {
         o.translate({0, x, 0}, Space::World);
       }},
  };
  for (const PoseSetter& s : setters)
    for (float bad : {kNaN, kInf, -kInf}) {
      // A fresh world per combination starts the refusal count at zero and gives an object that
      // has not logged a refusal yet.
      World w;
      SceneObject* parent = w.create_object("Parent");
      // The parent is moved and turned, so world-space setters have to convert through it and the
      // test covers more than the trivial case.
      parent->set_position({1, 2, 3});
      parent->set_euler({0, 30, 0});
      SceneObject* o = w.create_object("Mover", parent);
      o->set_local_position({4, 5, 6});
      o->set_local_euler({10, 20, 30});
      const Mat4 before = o->local_to_world();
      LogCapture log;
      s.give(*o, bad);
      s.give(*o, bad);
      const Mat4 after = o->local_to_world();
      // The matrices are compared exactly: a refused call must not even rewrite the pose with a
      // slightly rounded one.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(after[c][r], before[c][r]) << s.name << " " << bad;
      EXPECT_EQ(log.count("refused a non-finite value"), 1) << s.name << " " << bad;
      EXPECT_TRUE(log.contains("'Mover'")) << s.name;
      // The metric counts both refused calls, while the log has one line for them, so repeated bad
      // input stays measurable without flooding the log.
      EXPECT_EQ(w.metrics().get("engine.refused_inputs"), 2) << s.name << " " << bad;
    }
}

TEST(Transform, APositionUnderAParentScaledToNothingIsRefused) {
  World w;
  LogCapture log;
  SceneObject* flat = w.create_object("Flat");
  flat->set_local_scale({0, 0, 0});
  SceneObject* child = w.create_object("Child", flat);
  // Setting a local position needs no division by the parent's scale, so it works even under a
  // zero scale.
  child->set_local_position({1, 1, 1});
  // A world position has to be converted through the inverse of the parent's transform. With zero
  // scale there is no finite result, so the finite input (5, 5, 5) is refused and the local
  // position stays at (1, 1, 1).
  child->set_position({5, 5, 5});
  EXPECT_EQ(child->local_position(), Vec3(1, 1, 1));
  EXPECT_EQ(log.count("refused a non-finite value"), 1);
}

}  // namespace
