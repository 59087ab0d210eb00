// The touch joystick maps its whole rectangle to -1..1 and never gives a
// direction longer than 1.
#include "game/player/VirtualJoyStick.h"

#include <gtest/gtest.h>

namespace game_test {
namespace {

using game::VirtualJoyStick;

struct JoyCase {
  const char* name;
  // With pivot {1, 1} the point is counted back from the upper right corner, so in a 200 by 100
  // rectangle the centre is {-100, -50}.
  engine::Vec2 local;  // relative to the pivot, canvas units
  engine::Vec2 pivot;
  engine::Vec3 expected;
};

class JoystickRange : public ::testing::TestWithParam<JoyCase> {};

TEST_P(JoystickRange, ThePointMapsToItsDirection) {
  const JoyCase& c = GetParam();
  // The same 200 by 100 rectangle serves every case. A point 150 across from a lower left pivot is
  // at 0.75 of the width, and 0.75 * 2 - 1 gives 0.5.
  engine::Vec3 d = VirtualJoyStick::direction_from_local(c.local, {200, 100}, c.pivot);
  EXPECT_NEAR(d.x, c.expected.x, 1e-5f);
  EXPECT_EQ(d.y, 0);
  EXPECT_NEAR(d.z, c.expected.z, 1e-5f);
  EXPECT_LE(glm::length(d), 1 + 1e-5f);
}

// One over the square root of two: a corner maps to (1, 1), and dividing by its length leaves this
// on each axis.
const float kDiag = 0.70710678f;

INSTANTIATE_TEST_SUITE_P(
    Corners, JoystickRange,
    ::testing::Values(
        JoyCase{"centre_with_the_pivot_at_the_lower_left", {100, 50}, {0, 0}, {0, 0, 0}},
        JoyCase{"right_edge_middle_is_full_right", {200, 50}, {0, 0}, {1, 0, 0}},
        JoyCase{"top_edge_middle_is_full_forward", {100, 100}, {0, 0}, {0, 0, 1}},
        JoyCase{"a_corner_is_cut_to_length_one", {200, 100}, {0, 0}, {kDiag, 0, kDiag}},
        JoyCase{"the_lower_left_corner_points_back_left", {0, 0}, {0, 0}, {-kDiag, 0, -kDiag}},
        JoyCase{"centre_with_the_pivot_at_the_upper_right", {-100, -50}, {1, 1}, {0, 0, 0}},
        JoyCase{"upper_right_pivot_left_edge_is_full_left", {-200, -50}, {1, 1}, {-1, 0, 0}},
        JoyCase{"a_quarter_across_is_half_way", {150, 50}, {0, 0}, {0.5f, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Joystick, AnEmptyRectangleGivesNoDirection) {
  // Without a size there is nothing to divide by, so the result has to be exactly zero, not NaN.
  EXPECT_EQ(VirtualJoyStick::direction_from_local({5, 5}, {0, 0}, {0, 0}), engine::Vec3(0));
}

}  // namespace
}  // namespace game_test
