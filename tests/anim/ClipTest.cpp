/*
 * Checks that animation clips give the right pose and the right travel for a given time, first on
 * small clips built in the tests, then on those of the clip library. sample() fills a Pose that
 * the caller owns, and root_delta() returns the movement between two times. Both take a loop flag,
 * which decides whether time wraps round or stops at the clip's ends. Two tables of cases feed the
 * parameterised suites, so a library clip is covered by adding a row.
 */
#include "engine/anim/Clips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::AnimationClip;
using engine::HumanBone;
using engine::RootDelta;
using engine::Vec3;
namespace clips = engine::clips;

namespace {

// Brings a yaw above 180 into the negative range, so 350 becomes -10. Otherwise a turn just below
// zero would read as nearly 360 and miss an expected 0.
float yaw_of(const engine::Quat& q) {
  float y = engine::euler_from_quat(q).y;
  return y > 180 ? y - 360 : y;
}

TEST(AnimationClip, RotationsInterpolateBetweenKeysAndWrapOrHold) {
  AnimationClip c("turn", 1, true);
  c.add_rotation_key(HumanBone::Head, 0, Vec3(0, 0, 0));
  c.add_rotation_key(HumanBone::Head, 1, Vec3(0, 90, 0));
  engine::Pose p;
  struct Row {
    float time;
    bool loop;
    float yaw;
  };
  // On this one-second clip 1.25 wraps to 0.25 and expects 90 * 0.25 = 22.5, while -0.25 wraps to
  // 0.75 and expects 67.5. With looping off, the same 1.25 holds the last key at 90 and -1 holds
  // the first at 0.
  for (Row r : {Row{0.5f, true, 45}, Row{1.25f, true, 22.5f}, Row{-0.25f, true, 67.5f},
                Row{1.25f, false, 90}, Row{-1, false, 0}}) {
    // The pose is reused from row to row, so sample() has to overwrite what the row before left in
    // it. A quarter of the way along, the lerp gives about 21.6 degrees rather than 22.5, hence
    // the wide tolerance.
    c.sample(r.time, r.loop, p);
    // Keys blend by normalised lerp: within a degree of the even turn over a 90 degree span.
    EXPECT_NEAR(yaw_of(p[HumanBone::Head]), r.yaw, 1.0f) << r.time << (r.loop ? " loop" : "");
    // Bones without keys stay at rest.
    EXPECT_NEAR(engine::angle_between(p[HumanBone::Spine], engine::Quat(1, 0, 0, 0)), 0, 1e-3f);
  }
}

struct SpeedCase {
  const char* name;
  clips::Clip clip;
  float speed;  // m/s along forward; negative backwards
};

class LocomotionSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(LocomotionSpeed, TravelsAtItsStatedRootSpeedOverManyPasses) {
  const SpeedCase& c = GetParam();
  ASSERT_TRUE(c.clip->loop());
  // root_speed() carries no sign, so a backward clip shows its direction only in the z of its
  // travel.
  EXPECT_NEAR(c.clip->root_speed(), std::abs(c.speed), 1e-4f);
  // 3.3 s of play crosses several loop seams.
  RootDelta d = c.clip->root_delta(0.2f, 3.5f, true);
  EXPECT_NEAR(d.translation.z, c.speed * 3.3f, 1e-3f);
  EXPECT_NEAR(d.translation.x, 0, 1e-4f);
  EXPECT_NEAR(d.yaw, 0, 1e-4f);
}

// The last argument turns each row's name into the test's suffix. Googletest needs these to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Clips, LocomotionSpeed,
    ::testing::Values(SpeedCase{"walk", clips::walk(), clips::kWalkSpeed},
                      SpeedCase{"walk_back", clips::walk_back(), -clips::kWalkBackSpeed},
                      SpeedCase{"run", clips::run(), clips::kRunSpeed},
                      SpeedCase{"flee", clips::flee(), clips::kFleeSpeed},
                      SpeedCase{"crouch_walk", clips::crouch_walk(), clips::kCrouchWalkSpeed},
                      SpeedCase{"armed_walk", clips::armed_walk(), clips::kArmedWalkSpeed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationClip, TurningTravelComposesAcrossLoopSeams) {
  AnimationClip c("arc", 0.8f, true);
  c.set_root_velocity({0, 0, 2}, 45);  // 2 m/s while turning 45 degrees a second
  // The 2.6 s span on a 0.8 s clip passes the seams at 0.8, 1.6 and 2.4. It is split at 1.7, which
  // is inside a pass and not on a seam.
  RootDelta whole = c.root_delta(0.3f, 2.9f, true);
  RootDelta first = c.root_delta(0.3f, 1.7f, true);
  RootDelta second = c.root_delta(1.7f, 2.9f, true);
  // The second travel is given relative to the facing at its own start, which is 1.4 s * 45 = 63
  // degrees on from the first. It must be turned by that yaw before the two are added.
  Vec3 joined = first.translation + engine::angle_axis(first.yaw, {0, 1, 0}) * second.translation;
  EXPECT_NEAR(whole.yaw, 45 * 2.6f, 1e-2f);
  EXPECT_NEAR(whole.yaw, first.yaw + second.yaw, 1e-3f);
  EXPECT_NEAR(glm::length(whole.translation - joined), 0, 1e-3f);
  // An arc is shorter as the crow flies than the path walked.
  float chord = glm::length(whole.translation);
  EXPECT_LT(chord, 2 * 2.6f);
  // The path is 5.2 m long and turns through 117 degrees, so the chord is about 4.34 m, just above
  // this lower limit of 4.16 m.
  EXPECT_GT(chord, 2 * 2.6f * 0.8f);
  EXPECT_GT(whole.translation.x, 0) << "turning right bends the path to the right";
}

TEST(AnimationClip, OneShotTravelStopsAtItsEnd) {
  auto c = clips::hit_reaction(1);
  ASSERT_FALSE(c->loop());
  RootDelta all = c->root_delta(0, c->length(), false);
  // Asking for 5 s past the end must add nothing; a clip that wrapped would travel further.
  RootDelta beyond = c->root_delta(0, c->length() + 5, false);
  EXPECT_LT(all.translation.z, -0.1f) << "a blow to the face knocks the character back";
  EXPECT_NEAR(glm::length(beyond.translation - all.translation), 0, 1e-5f);
}

struct LibraryCase {
  const char* name;
  clips::Clip clip;
  bool loop;
  const char* event;  // expected event method, or null
};

class ClipLibrary : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(ClipLibrary, ClipIsBuiltOnceWithItsShapeAndEvents) {
  const LibraryCase& c = GetParam();
  ASSERT_TRUE(c.clip);
  EXPECT_GT(c.clip->length(), 0.1f);
  EXPECT_EQ(c.clip->loop(), c.loop);
  // A null event skips these checks and does not claim that the clip has no events. The emptiness
  // check is fatal because front() on an empty list is undefined.
  if (c.event) {
    ASSERT_FALSE(c.clip->events().empty());
    EXPECT_EQ(c.clip->events().front().method, c.event);
    EXPECT_LE(c.clip->events().front().time, c.clip->length());
  }
  // Every move moves something: some bone leaves its rest pose at some moment.
  float most = 0;
  engine::Pose p;
  // Samples each tenth of the length, both ends included, and keeps the largest angle over all
  // bones. One sample alone could fall where the clip passes through its rest pose.
  for (int i = 0; i <= 10; ++i) {
    c.clip->sample(c.clip->length() * i / 10.0f, c.loop, p);
    for (const auto& q : p.rotation) most = std::max(most, engine::angle_between(q, {1, 0, 0, 0}));
  }
  EXPECT_GT(most, 5.0f);
}

using clips::Side;
// The event strings must match the clips' own spelling exactly, and only a clip's first event is
// compared.
INSTANTIATE_TEST_SUITE_P(
    Clips, ClipLibrary,
    ::testing::Values(
        LibraryCase{"idle", clips::idle(), true, nullptr},
        LibraryCase{"crouch_idle", clips::crouch_idle(), true, nullptr},
        LibraryCase{"armed_idle", clips::armed_idle(), true, nullptr},
        LibraryCase{"fight_stance", clips::fight_stance(), true, nullptr},
        LibraryCase{"jump", clips::jump(), false, nullptr},
        LibraryCase{"fall", clips::fall(), true, nullptr},
        LibraryCase{"land", clips::land(), false, nullptr},
        LibraryCase{"climb_up", clips::climb_up(), true, nullptr},
        LibraryCase{"climb_down", clips::climb_down(), true, nullptr},
        LibraryCase{"hold_ladder", clips::hold_ladder(), true, nullptr},
        LibraryCase{"punch_left", clips::punch_left(), false, "AttackPounch"},
        LibraryCase{"punch_right", clips::punch_right(), false, "AttackPounch"},
        LibraryCase{"gun_butt", clips::gun_butt(), false, "AttackPounch"},
        LibraryCase{"kick_front", clips::kick_front(), false, "AttackLegs"},
        LibraryCase{"kick_side", clips::kick_side(), false, "AttackLegs"},
        LibraryCase{"baton_strike", clips::baton_strike(), false, "AttackPounch"},
        LibraryCase{"hit_1", clips::hit_reaction(1), false, nullptr},
        LibraryCase{"hit_4", clips::hit_reaction(4), false, nullptr},
        LibraryCase{"knocked_down", clips::knocked_down(), false, nullptr},
        LibraryCase{"shot_2", clips::shot_reaction(2), false, nullptr},
        LibraryCase{"shoved_back_3", clips::shoved(false, 3), false, nullptr},
        LibraryCase{"startle_2", clips::startle(2), false, nullptr},
        LibraryCase{"startle_6", clips::startle(6), false, nullptr},
        LibraryCase{"look_around_4", clips::look_around(4), true, nullptr},
        LibraryCase{"talk", clips::talk(), true, nullptr},
        LibraryCase{"work_hammer", clips::work_hammer(), true, nullptr},
        LibraryCase{"work_sweep", clips::work_sweep(), true, nullptr},
        LibraryCase{"work_dig", clips::work_dig(), true, nullptr},
        LibraryCase{"sit", clips::sit(), false, nullptr},
        LibraryCase{"sit_idle", clips::sit_idle(), true, nullptr},
        LibraryCase{"drive", clips::drive(), true, nullptr},
        LibraryCase{"open_door_left", clips::open_door(Side::Left), false, "DoorOpened"},
        LibraryCase{"close_door_right", clips::close_door(Side::Right), false, "DoorClosed"},
        LibraryCase{"enter_car_left", clips::enter_car(Side::Left), false, "Seated"},
        LibraryCase{"enter_car_right", clips::enter_car(Side::Right), false, "Seated"},
        LibraryCase{"exit_car_left", clips::exit_car(Side::Left), false, "OutOfCar"},
        LibraryCase{"exit_car_right", clips::exit_car(Side::Right), false, "OutOfCar"},
        LibraryCase{"jump_out_left", clips::jump_out_of_car(Side::Left), false, nullptr},
        LibraryCase{"tumble", clips::tumble(), true, nullptr},
        LibraryCase{"get_up", clips::get_up(), false, nullptr},
        LibraryCase{"pulled_out_right", clips::pulled_out_of_car(Side::Right), false, nullptr},
        LibraryCase{"mount_bike_left", clips::mount_bike(Side::Left), false, nullptr},
        LibraryCase{"ride_bike", clips::ride_bike(), true, nullptr},
        LibraryCase{"thrown_off_bike", clips::thrown_off_bike(), false, nullptr},
        LibraryCase{"arrest", clips::arrest(), false, "Cuffed"},
        LibraryCase{"be_arrested", clips::be_arrested(), true, nullptr},
        LibraryCase{"aim", clips::aim(), true, nullptr},
        LibraryCase{"shoot", clips::shoot(), false, "Shoot"},
        LibraryCase{"reload", clips::reload(), false, "Reloaded"},
        LibraryCase{"kneel", clips::kneel(), false, nullptr},
        LibraryCase{"die", clips::die(), false, "Died"}),
    [](const auto& info) { return std::string(info.param.name); });

// Looping is off, so a clip shorter than the 10 s asked for returns its whole travel.
TEST(ClipLibrary, CarMovesMirrorEachOtherAcrossTheCar) {
  // Entering from the left steps right toward the seat, and the other way round.
  auto l = clips::enter_car(Side::Left)->root_delta(0, 10, false);
  auto r = clips::enter_car(Side::Right)->root_delta(0, 10, false);
  EXPECT_GT(l.translation.x, 0.3f);
  EXPECT_NEAR(r.translation.x, -l.translation.x, 1e-5f);
  // This compares the handles, not the contents: one side must give the same clip object on each
  // call, and the two sides different ones.
  EXPECT_EQ(clips::enter_car(Side::Left), clips::enter_car(Side::Left));
  EXPECT_NE(clips::enter_car(Side::Left), clips::enter_car(Side::Right));
}

}  // namespace
