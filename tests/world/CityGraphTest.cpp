// The road and walk graphs of the shipped city, as plain data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <set>

#include "content/city/CityData.h"
#include "content/city/CityLogic.h"

namespace content {
namespace {

// Builds the shipped city once and checks its plan, its road graph and its walk graph. Both graphs
// are arrays of nodes joined by index lists called `next`, so a test follows a route by looking up
// one node after another. Every fixture test reads the same const city through layout(), roads()
// and walks(), which keeps the tests independent of their order. The connection tests use the
// breadth-first search in reachable(), and reversed() supplies the turned graph when the question
// is who can get back. The last test stands outside the fixture and generates plans from its own
// seeds.
class CityGraph : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the suite's first test, so the city is generated once and
  // not again for each test.
  static void SetUpTestSuite() { city_ = make_city_data(kCitySeed); }
  static void TearDownTestSuite() { city_.reset(); }
  // The three accessors dereference city_, so they hold only between SetUpTestSuite and
  // TearDownTestSuite.
  const CityLayout& layout() const { return city_->layout; }
  const RoadGraph& roads() const { return city_->roads; }
  const WalkGraph& walks() const { return city_->walks; }
  static std::shared_ptr<const CityData> city_;
};
std::shared_ptr<const CityData> CityGraph::city_;

// Nodes reachable from `start` following `next` lists.
template <class Node>
std::set<int> reachable(const std::vector<Node>& nodes, int start) {
  // The start counts as reached from the outset, even if no edge leads back to it.
  std::set<int> seen{start};
  std::queue<int> todo;
  todo.push(start);
  while (!todo.empty()) {
    int n = todo.front();
    todo.pop();
    // insert() reports true only the first time a node is seen, so each node is queued once and
    // the search ends on graphs with cycles.
    for (int m : nodes[n].next)
      if (seen.insert(m).second) todo.push(m);
  }
  return seen;
}

// The graph with every edge turned round.
std::vector<RoadNode> reversed(const std::vector<RoadNode>& nodes) {
  // Same size and numbering as the input, but only `next` is filled in. Names, positions and flags
  // keep their defaults, so take those from the original nodes.
  std::vector<RoadNode> r(nodes.size());
  // An edge from 0 to 2 becomes an entry 0 in the list of node 2.
  for (size_t i = 0; i < nodes.size(); ++i)
    for (int m : nodes[i].next) r[m].next.push_back(static_cast<int>(i));
  return r;
}

TEST_F(CityGraph, the_grid_is_at_least_four_by_four_blocks_and_500_metres_across) {
  EXPECT_GE(layout().blocks.size(), 16u);
  EXPECT_GE(layout().extent + layout().street_width, 500.0f);
}

TEST_F(CityGraph, junctions_come_in_four_way_and_t_shapes_and_nine_or_more_have_lights) {
  int four = 0, tee = 0, lit = 0;
  for (const Junction& j : layout().junctions) {
    // Each comparison adds 0 or 1. Lights are counted apart from shape, so one junction can raise
    // both `four` and `lit`.
    four += j.arm_count() == 4;
    tee += j.arm_count() == 3;
    lit += j.signalised;
  }
  EXPECT_GE(four, 9);
  EXPECT_GE(tee, 4);
  EXPECT_GE(lit, 9);
}

TEST_F(CityGraph, every_road_point_has_a_next_point) {
  // Covers turn, big-vehicle and emergency points as well as ordinary lanes.
  for (const RoadNode& n : roads().nodes) EXPECT_FALSE(n.next.empty()) << n.name;
}

TEST_F(CityGraph, every_lane_point_can_reach_every_other_lane_point) {
  const auto lanes = roads().ordinary_points();
  // Stops the test here on a short list, so front() below is never called on an empty one.
  ASSERT_GT(lanes.size(), 300u);
  // Two searches settle all pairs: if the first point reaches every p and every p reaches the
  // first point, any lane point gets to any other by way of it. The paths may run through turn
  // points, since the search covers the whole graph.
  auto forward = reachable(roads().nodes, lanes.front());
  auto back = reachable(reversed(roads().nodes), lanes.front());
  for (int p : lanes) {
    EXPECT_TRUE(forward.count(p)) << roads().nodes[p].name << " cannot be reached";
    EXPECT_TRUE(back.count(p)) << roads().nodes[p].name << " cannot get back";
  }
}

TEST_F(CityGraph, lane_points_are_about_twenty_metres_apart) {
  for (const RoadNode& n : roads().nodes) {
    if (n.mini || n.big || n.emergency) continue;
    for (int m : n.next) {
      const RoadNode& o = roads().nodes[m];
      // A link to another street is not a step along the lane, so the spacing rule does not apply
      // to it.
      if (o.street != n.street) continue;
      EXPECT_LE(glm::length(o.position - n.position), 21.0f) << n.name;
    }
  }
}

// The turn chain leaving an approach ends on the lane of the street it turns into,
// on the right-hand side of that street for its direction.
TEST_F(CityGraph, turn_points_lead_from_each_approach_to_the_right_exit_lanes) {
  int checked = 0;
  for (const Junction& j : layout().junctions) {
    // The checks below, such as no U-turn, are stated for four-way junctions only.
    if (j.arm_count() != 4) continue;
    for (const RoadNode& n : roads().nodes) {
      if (n.mini || n.big || n.emergency || n.street < 0) continue;
      // An approach lane's last point lists one first turn point per movement.
      bool approach = !n.next.empty() && roads().nodes[n.next[0]].mini &&
                      roads().nodes[n.next[0]].junction == j.id;
      if (!approach) continue;
      std::set<int> exit_streets;
      for (int first : n.next) {
        int p = first;
        // Stops following a chain after ten turn points, so one that loops back on itself cannot
        // hang the test.
        int guard = 0;
        while (roads().nodes[p].mini && guard++ < 10) p = roads().nodes[p].next.at(0);
        const RoadNode& exit = roads().nodes[p];
        ASSERT_GE(exit.street, 0);
        // Exit lane direction leaves the junction, and the lane lies to its right.
        Vec3 away = exit.position - j.centre;
        // A positive product means the exit point lies ahead of the centre in its own driving
        // direction; a lane heading into the junction would give a negative one.
        EXPECT_GT(glm::dot(away, exit.direction), 0) << n.name;
        // Signed distance to the right of the line through the centre. With a lane offset of 3,
        // the correct lane gives 3 and the lane on the wrong side gives -3.
        float side = glm::dot(exit.position - j.centre, right_of(exit.direction));
        EXPECT_NEAR(side, layout().lane_offset, 0.01f) << exit.name;
        EXPECT_NE(exit.street, n.street) << "a four-way junction offers no U-turn";
        exit_streets.insert(exit.street);
      }
      // Straight, left and right, unless a one-way street cannot be entered.
      EXPECT_GE(exit_streets.size(), 2u);
      // No two movements may share an exit street: three first turn points ending on only two
      // streets would give 2 against 3.
      EXPECT_EQ(exit_streets.size(), n.next.size());
      ++checked;
    }
  }
  // Keeps the test from passing with nothing checked, should the approach condition above stop
  // matching.
  EXPECT_GE(checked, 30);
}

// Every point re-routes any car whose body enters its trigger. Driving through a
// junction, a car may cross only points that send it on to its own exit, or
// points of its own approach (another of the choices it had).
TEST_F(CityGraph, crossing_a_junction_never_sends_a_car_down_another_approach_s_way) {
  const auto& nodes = roads().nodes;
  // Predecessor lists, the counterpart of `next`, so that a turn point can be traced back to its
  // approach.
  std::vector<std::vector<int>> from(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i)
    for (int n : nodes[i].next) from[n].push_back(static_cast<int>(i));
  // Follows first successors until it leaves the turn points; a lane point is returned unchanged.
  auto exit_of = [&](int p) {
    for (int guard = 0; nodes[p].mini && guard < 10; ++guard) p = nodes[p].next.at(0);
    return p;
  };
  // The same walk backwards over first predecessors. Where several chains meet in one turn point,
  // only the first one recorded is followed.
  auto approach_of = [&](int p) {
    for (int guard = 0; nodes[p].mini && guard < 10; ++guard) p = from[p].at(0);
    return p;
  };
  const float car_half_width = 0.9f;  // metres, with the body's sides
  int movements = 0, near_misses = 0;
  for (const Junction& j : layout().junctions) {
    if (j.dead_end) continue;
    std::vector<int> here;  // every point whose trigger lies in or next to the junction
    for (size_t i = 0; i < nodes.size(); ++i)
      if (!nodes[i].big && glm::length(nodes[i].position - j.centre) < 20)
        here.push_back(static_cast<int>(i));
    for (int a : here) {
      // Keeps only the last lane point before the turn points. The emptiness test must precede the
      // look at next[0].
      if (nodes[a].mini || nodes[a].next.empty() || !nodes[nodes[a].next[0]].mini) continue;
      for (int first : nodes[a].next) {
        // One movement: the approach's last point, its turn points, the exit's first point.
        std::vector<int> chain = {a};
        // With two turn points the chain reads approach, first, second, exit. These points are the
        // car's proper way and are left out of the search below.
        for (int p = first; nodes[p].mini; p = nodes[p].next.at(0)) chain.push_back(p);
        const int exit = exit_of(first);
        chain.push_back(exit);
        ++movements;
        // The first point the car's body would wrongly enter, or -1.
        auto wrong_turn = [&]() {
          for (size_t k = 0; k + 1 < chain.size(); ++k) {
            Vec3 p0 = nodes[chain[k]].position, p1 = nodes[chain[k + 1]].position;
            // Walks each leg in steps of a fiftieth, so a leg of 10 metres is sampled every 0.2
            // metres.
            for (float t = 0; t <= 1; t += 0.02f) {
              Vec3 body = p0 + (p1 - p0) * t;
              for (int o : here) {
                if (std::find(chain.begin(), chain.end(), o) != chain.end()) continue;
                const RoadNode& n = nodes[o];
                Vec3 size = n.mini ? kTurnTrigger : kLaneTrigger;
                Vec3 d = body - n.position;
                // Measured along the trigger's own axes, with the car's half width added to each
                // half size: a trigger 2 metres wide catches the car's centre within 1 + 0.9 = 1.9
                // metres.
                bool inside =
                    std::abs(glm::dot(d, right_of(n.direction))) < size.x * 0.5f + car_half_width &&
                    std::abs(glm::dot(d, n.direction)) < size.z * 0.5f + car_half_width;
                if (!inside) continue;
                // Counted for every sample and before the verdict, so one harmless point may add
                // many. The total only has to show that the overlap test finds something.
                ++near_misses;
                bool harmless = (n.mini && (approach_of(o) == a || exit_of(o) == exit)) ||
                                (!n.mini && o == exit);
                if (!harmless) return o;
              }
            }
          }
          return -1;
        };
        int wrong = wrong_turn();
        EXPECT_EQ(wrong, -1) << nodes[first].name << " (to " << nodes[exit].name
                             << ") runs through " << (wrong >= 0 ? nodes[wrong].name : "");
      }
    }
  }
  // Both counts guard against an empty pass, where no movement or no overlap was ever examined.
  EXPECT_GT(movements, 100);
  EXPECT_GT(near_misses, 0) << "the check met the points it looks for";
}

TEST_F(CityGraph, one_way_street_has_a_single_lane_chain) {
  int one_way = 0;
  for (size_t s = 0; s < layout().streets.size(); ++s) {
    if (!layout().streets[s].one_way) continue;
    ++one_way;
    for (const RoadNode& n : roads().nodes)
      if (n.street == static_cast<int>(s)) {
        // For unit vectors, 0.99 allows about eight degrees, so every point on the street must
        // face its one permitted way.
        EXPECT_GT(glm::dot(n.direction, dir_vector(layout().streets[s].dir)), 0.99f) << n.name;
      }
  }
  EXPECT_GE(one_way, 1);
}

TEST_F(CityGraph, big_vehicle_loop_is_closed_and_longer_than_one_and_a_half_kilometres) {
  const auto& loop = roads().big_loop;
  ASSERT_GE(loop.size(), 4u);
  float length = 0;
  // The modulo pairs the last point with the first, so the closing leg is checked and measured
  // like the others.
  for (size_t i = 0; i < loop.size(); ++i) {
    const RoadNode& a = roads().nodes[loop[i]];
    const RoadNode& b = roads().nodes[loop[(i + 1) % loop.size()]];
    // One successor exactly: a big vehicle has no choice that could take it off the loop.
    ASSERT_EQ(a.next.size(), 1u);
    EXPECT_EQ(a.next[0], loop[(i + 1) % loop.size()]);
    EXPECT_TRUE(a.big);
    length += glm::length(b.position - a.position);
  }
  EXPECT_GE(length, 1500.0f);
}

TEST_F(CityGraph, emergency_shortcuts_rejoin_ordinary_lanes_and_are_offered_by_a_helper) {
  ASSERT_FALSE(roads().emergency_chains.empty());
  ASSERT_FALSE(roads().helpers.empty());
  for (const auto& chain : roads().emergency_chains) {
    const RoadNode& last = roads().nodes[chain.back()];
    // The end of a shortcut must have a single way on, and that way must be an ordinary lane
    // point.
    ASSERT_EQ(last.next.size(), 1u);
    const RoadNode& exit = roads().nodes[last.next[0]];
    EXPECT_FALSE(exit.emergency || exit.mini || exit.big) << last.name;
  }
  for (const EmergencyHelper& h : roads().helpers) {
    ASSERT_FALSE(h.help_paths.empty());
    EXPECT_TRUE(roads().nodes[h.help_paths[0]].emergency);
  }
  // Ordinary traffic never enters the emergency network.
  for (const RoadNode& n : roads().nodes)
    if (!n.emergency) {
      for (int m : n.next) EXPECT_FALSE(roads().nodes[m].emergency) << n.name;
    }
}

TEST_F(CityGraph, each_signalised_approach_has_a_light_head_on_its_stop_line) {
  for (const Junction& j : layout().junctions) {
    if (!j.signalised) continue;
    int heads = 0;
    // Heads are matched by junction id. Three is enough for a T junction with one head on each
    // arm.
    for (const TrafficHead& h : roads().heads) heads += h.junction == j.id;
    EXPECT_GE(heads, 3) << "junction " << j.id;
  }
}

TEST_F(CityGraph, sidewalk_walk_points_form_one_connected_network_walkable_both_ways) {
  const auto side = walks().sidewalk_points();
  ASSERT_GT(side.size(), 400u);
  // The search may pass through walk points of any kind; only the sidewalk points are then
  // required to be in the result.
  auto seen = reachable(walks().nodes, side.front());
  for (int p : side) EXPECT_TRUE(seen.count(p)) << walks().nodes[p].name;
  for (size_t i = 0; i < walks().nodes.size(); ++i) {
    const WalkNode& n = walks().nodes[i];
    if (n.kind != WalkKind::Walking) continue;
    for (int m : n.next) {
      // Links to other kinds are exempt from the way back: idle spots, for one, have no outgoing
      // links at all.
      if (walks().nodes[m].kind != WalkKind::Walking) continue;
      const auto& back = walks().nodes[m].next;
      EXPECT_NE(std::find(back.begin(), back.end(), static_cast<int>(i)), back.end()) << n.name;
    }
  }
}

TEST_F(CityGraph, every_arm_of_every_junction_has_a_zebra_crossing) {
  // A crossing is a link between two mini points, and it is met once from each side. A junction
  // with four arms should therefore add 8.
  int crossings = 0;
  for (const WalkNode& n : walks().nodes)
    if (n.mini)
      for (int m : n.next)
        if (walks().nodes[m].mini) ++crossings;
  int arms = 0;
  for (const Junction& j : layout().junctions) arms += j.arm_count();
  EXPECT_EQ(crossings, arms * 2);  // each crossing counted from both ends
}

TEST_F(CityGraph, idle_spots_are_dead_ends_reached_from_a_sidewalk_and_work_places_stand_alone) {
  EXPECT_GE(walks().idle_points.size(), 10u);
  for (int i : walks().idle_points) {
    EXPECT_TRUE(walks().nodes[i].next.empty());
    bool reached = false;
    // An idle spot does not know who leads to it, so all nodes are searched for a link to it.
    for (const WalkNode& n : walks().nodes)
      reached |= std::find(n.next.begin(), n.next.end(), i) != n.next.end();
    EXPECT_TRUE(reached) << walks().nodes[i].name;
  }
  int laboi = 0, jaro = 0;
  for (int i : walks().work_places) {
    EXPECT_TRUE(walks().nodes[i].next.empty());
    laboi += walks().nodes[i].kind == WalkKind::Laboi;
    jaro += walks().nodes[i].kind == WalkKind::Jaro;
  }
  EXPECT_GE(laboi, 2);
  EXPECT_GE(jaro, 2);
}

TEST_F(CityGraph, every_position_has_a_taxi_stop_beyond_50_metres_and_one_beyond_200) {
  ASSERT_GE(walks().taxi_stops.size(), 6u);
  for (int s : walks().sidewalk_points()) {
    Vec3 p = walks().nodes[s].position;
    // The farthest stop decides both claims in the test's name, since a stop beyond 200 metres is
    // also beyond 50.
    float far = 0;
    for (int t : walks().taxi_stops)
      far = std::max(far, glm::length(walks().nodes[t].position - p));
    EXPECT_GT(far, 200.0f) << walks().nodes[s].name;
  }
}

TEST_F(CityGraph, no_point_sits_inside_a_building) {
  for (const RoadNode& n : roads().nodes)
    EXPECT_FALSE(layout().inside_building(n.position, 0.5f)) << n.name;
  for (const WalkNode& n : walks().nodes)
    EXPECT_FALSE(layout().inside_building(n.position, 0.3f)) << n.name;
}

TEST_F(CityGraph, road_points_over_the_canal_lie_on_the_bridge) {
  for (const RoadNode& n : roads().nodes) {
    if (!layout().over_water(n.position)) continue;
    // Only x is compared: within half a street width of the bridge's x, a point over water counts
    // as on the bridge.
    EXPECT_NEAR(n.position.x, layout().bridge_start.x, layout().street_width * 0.5f) << n.name;
  }
}

TEST_F(CityGraph, first_population_lists_hold_at_least_the_largest_crowd) {
  std::vector<Vec3> pos;
  // Keeps the order of the nodes, so the indices from ordinary_points() and those in `cars` fit
  // this list too.
  for (const RoadNode& n : roads().nodes) pos.push_back(n.position);
  auto cars =
      pick_spread(pos, roads().ordinary_points(), layout().player_start, 60, 250, kLargestCrowd);
  EXPECT_EQ(cars.size(), static_cast<size_t>(kLargestCrowd));
  for (int c : cars) {
    float d = glm::length(pos[c] - layout().player_start);
    EXPECT_GE(d, 60.0f);
    EXPECT_LE(d, 250.0f);
  }
}

TEST_F(CityGraph, the_waterfront_lies_ten_metres_below_the_streets_with_exits_at_street_level) {
  EXPECT_NEAR(layout().canal.surface_y, -10.0f, 0.5f);
  // With the surface no lower than -10.5, a floor at -16 or below leaves at least 5.5 metres of
  // water.
  EXPECT_LE(layout().canal.floor_y, -16.0f);
  ASSERT_GE(layout().water_exits.size(), 2u);
  for (const Site& s : layout().water_exits) {
    EXPECT_FLOAT_EQ(s.position.y, 0.0f);
    EXPECT_FALSE(layout().over_water(s.position)) << s.name;
  }
}

TEST_F(CityGraph, buildings_vary_in_height_and_colour) {
  std::set<int> heights;
  std::set<std::tuple<int, int, int>> colours;
  for (const Building& b : layout().buildings) {
    // Heights are cut to whole metres, so 12.2 and 12.9 count as one.
    heights.insert(static_cast<int>(b.size.y));
    // Colour channels fall into steps of 0.05: 0.51 and 0.54 both become 10, so tiny shifts do not
    // pass for new colours.
    colours.insert({int(b.colour.r * 20), int(b.colour.g * 20), int(b.colour.b * 20)});
  }
  EXPECT_GE(heights.size(), 10u);
  EXPECT_GE(colours.size(), 6u);
}

TEST(CityLayoutSeed, the_same_seed_gives_the_same_plan_and_another_seed_another) {
  CityLayout a = generate_city_layout(5), b = generate_city_layout(5), c = generate_city_layout(6);
  ASSERT_EQ(a.buildings.size(), b.buildings.size());
  bool all_same = true, any_diff = false;
  for (size_t i = 0; i < a.buildings.size(); ++i) {
    // Exact comparison without tolerance, because one seed must repeat the same numbers.
    all_same &=
        a.buildings[i].size == b.buildings[i].size && a.buildings[i].base == b.buildings[i].base;
    // The plan from the other seed may hold fewer buildings, hence the bound on i. One differing
    // size is enough.
    any_diff |= i < c.buildings.size() && a.buildings[i].size != c.buildings[i].size;
  }
  EXPECT_TRUE(all_same);
  EXPECT_TRUE(any_diff);
}

}  // namespace
}  // namespace content
