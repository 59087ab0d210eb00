// The demo's walks on foot go round the city's blocks along the pavements, never
// through a building: the corners a walk is given, from where to where.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "app/DemoFight.h"

namespace {

using engine::Vec3;

struct RouteCase {
  const char* what;
  Vec3 from, to;
  std::vector<Vec3> corners;  // the goal last
};

void PrintTo(const RouteCase& c, std::ostream* os) {
  *os << c.what;
}

class StreetRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(StreetRoute, WalksThePavementsRoundTheBlocks) {
  const RouteCase& c = GetParam();
  const std::vector<Vec3> got = app::street_route(c.from, c.to);
  ASSERT_EQ(got.size(), c.corners.size()) << c.what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, c.corners[i].x, 1e-3f) << c.what << ", corner " << i;
    EXPECT_NEAR(got[i].z, c.corners[i].z, 1e-3f) << c.what << ", corner " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Demo, StreetRoute,
    ::testing::Values(
        RouteCase{"along one street", {86, 0, 243}, {30, 0, 248}, {{30, 0, 248}}},
        // Out of a car in the lane of an east-west street, to a pickup on the pavement of a
        // north-south one: onto the pavement on the pickup's side, along it, round the corner.
        RouteCase{
            "round a corner", {86, 0, 243}, {8, 0, 285}, {{86, 0, 248}, {8, 0, 248}, {8, 0, 285}}},
        RouteCase{"round a corner the other way",
                  {3, 0, 357},
                  {100, 0, 248},
                  {{8, 0, 357}, {8, 0, 248}, {100, 0, 248}}},
        // Two parallel streets: by the cross street nearest the middle of the way.
        RouteCase{"between parallel streets",
                  {30, 0, 243},
                  {40, 0, 362},
                  {{30, 0, 248}, {8, 0, 248}, {8, 0, 352}, {40, 0, 352}, {40, 0, 362}}},
        RouteCase{"off the grid: straight", {8, 0, 285}, {-30, 0, 285}, {{-30, 0, 285}}}));

}  // namespace
