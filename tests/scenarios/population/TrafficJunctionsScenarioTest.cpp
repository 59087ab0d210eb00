// Traffic through the city's junctions in headless runs of the real city: a
// player standing on the corner of a busy junction for minutes never sees the
// traffic freeze, and two cars whose ways cross or merge at a junction take
// turns instead of crashing into each other.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/population/Path.h"
#include "tests/scenarios/population/PopulationRun.h"

namespace population_scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kLongestStandstill = 90;  // seconds a traffic car may stand without a cause
constexpr float kStandstillMove = 0.5f;   // metres a car must move to count as driving

class TrafficJunctions : public PopulationRun {
 protected:
  // Whether what holds the car is, at the end of its queue, the player or a wreck: a
  // wreck itself, or braking for the player, his car, a car nobody drives or a crashed car,
  // or for a car that is held so.
  bool held_by_player_or_wreck(const game::CarAiBasic* c, int depth = 0) const {
    if (c->Crashed) return true;
    for (const auto& r : c->GetBrakingObj) {
      SceneObject* o = r.get();
      if (!o) continue;
      SceneObject* root = o->root();
      if (root == player || player->is_child_of(root) || root->compare_tag("Car")) return true;
      const auto* ahead = root->get_component<game::CarAiBasic>();
      if (ahead && ahead != c && depth < 32 && held_by_player_or_wreck(ahead, depth + 1))
        return true;
    }
    return false;
  }

  static std::string describe(const game::CarAiBasic* c, float still_for) {
    std::ostringstream s;
    const SceneObject& o = c->object();
    s << o.name() << " stood " << static_cast<int>(still_for) << " s at " << o.position().x << ","
      << o.position().z << (c->StopRedLight ? ", held at a red light" : "")
      << (c->brakeing ? ", braking for" : "");
    for (const auto& r : c->GetBrakingObj)
      if (r) s << " " << r->root()->name() << " (" << r->tag() << ")";
    return s.str();
  }
};

TEST_F(TrafficJunctions,
       StandingOnABusyJunctionForTwoAndAHalfMinutesNoTrafficCarStandsStillForGood) {
  start(16);
  simulate(4);
  // The south-west corner of a signalised junction near the start, looking north.
  player->set_position({112, player->position().y, 232});
  player->set_rotation(engine::look_rotation({0, 0, 1}));

  struct Still {
    Vec3 at{0};
    float since = 0;
  };
  std::map<const game::CarAiBasic*, Still> still;
  std::vector<std::string> frozen;
  int longest_seen = 0;
  for (int f = 0; f < 150 * 60 && frozen.empty(); ++f) {
    world.tick(options.frame_seconds);
    const float now = world.time().time;
    for (auto* c : cars()) {
      const SceneObject& o = c->object();
      auto it = still.find(c);
      if (!o.active_self() || it == still.end() ||
          engine::distance(it->second.at, o.position()) > kStandstillMove) {
        still[c] = {o.position(), now};
        continue;
      }
      const float still_for = now - it->second.since;
      longest_seen = std::max(longest_seen, static_cast<int>(still_for));
      if (still_for > kLongestStandstill && !held_by_player_or_wreck(c))
        frozen.push_back(describe(c, still_for));
    }
  }
  EXPECT_TRUE(frozen.empty()) << frozen.size() << " traffic cars stood still for good, first: "
                              << (frozen.empty() ? "" : frozen.front());
  EXPECT_GT(cars().size(), 10u) << "the traffic was there to be watched";
}

// Two traffic cars sent along ways that cross or merge at the same junction.
struct Meeting {
  const char* first;   // the first car's way: the turn point it takes at the mouth
  const char* second;  // the second car's way
  float second_back;   // metres before its mouth the second car starts (the first: 30)
};

void PrintTo(const Meeting& m, std::ostream* os) {
  *os << m.first << " and " << m.second << " from " << m.second_back << " m";
}

class JunctionMeetings : public TrafficJunctions, public ::testing::WithParamInterface<Meeting> {
 protected:
  game::Path* point(const std::string& name) {
    for (auto* p : world.find_components<game::Path>())
      if (p->object().name() == name) return p;
    return nullptr;
  }
  // The lane point at the mouth of the junction that leads onto `turn`.
  game::Path* mouth_of(const std::string& turn) {
    for (auto* p : world.find_components<game::Path>())
      for (const auto& n : p->NextPath)
        if (n && n->name() == turn) return p;
    return nullptr;
  }
  // The lane point where the way through `turn` leaves the junction.
  game::Path* exit_of(const std::string& turn) {
    game::Path* p = point(turn);
    while (p && p->MiniPath) p = p->first_next()->get_component<game::Path>();
    return p;
  }
  // Puts the car on the lane `back` metres before the mouth, sending it the way of `turn`.
  void send(game::CarAiBasic* c, const std::string& turn, float back) {
    game::Path* mouth = mouth_of(turn);
    ASSERT_NE(mouth, nullptr) << turn;
    mouth->NextPath = {&point(turn)->object()};
    SceneObject& o = c->object();
    Vec3 at = mouth->object().position() - mouth->object().forward() * back;
    at.y = 0;
    o.set_position_and_rotation(at, mouth->object().rotation());
    c->NextPath = &mouth->object();
    c->Speed = c->getStartSpeedCar = 10;
  }
};

TEST_P(JunctionMeetings, TwoCarsWhoseWaysMeetTakeTurnsAndBothDriveOn) {
  const Meeting m = GetParam();
  start(2);
  manager->MaxBigCar = 0;  // only the two cars under test on the junction
  simulate(2);
  // On the corner of the T junction on the west edge, looking across it.
  player->set_position({10, player->position().y, 226});
  player->set_rotation(engine::look_rotation(glm::normalize(Vec3(-1, 0, 1))));
  simulate(1);
  std::vector<game::CarAiBasic*> two = cars();
  ASSERT_EQ(two.size(), 2u);
  send(two[0], m.first, 30);
  send(two[1], m.second, m.second_back);
  const game::Path* exits[2] = {exit_of(m.first), exit_of(m.second)};
  ASSERT_TRUE(exits[0] && exits[1]);

  bool through[2] = {false, false};
  float slowest = 1e9f;  // m/s, the slower car's lowest speed before it got across
  for (int f = 0; f < 15 * 60 && !(through[0] && through[1]); ++f) {
    world.tick(options.frame_seconds);
    for (int k = 0; k < 2; ++k) {
      if (!through[k]) slowest = std::min(slowest, two[k]->Speed);
      ASSERT_FALSE(two[k]->Crashed) << two[k]->object().name() << " crashed on the way of "
                                    << (k == 0 ? m.first : m.second) << " at frame " << f;
      Vec3 to_exit = exits[k]->object().position() - two[k]->object().position();
      to_exit.y = 0;
      through[k] = through[k] || glm::length(to_exit) < 3;
    }
  }
  EXPECT_LT(slowest, 1) << "one of the two waited for the other";
  EXPECT_TRUE(through[0]) << "the car on the way of " << m.first << " got across";
  EXPECT_TRUE(through[1]) << "the car on the way of " << m.second << " got across";
}

INSTANTIATE_TEST_SUITE_P(
    WestEdgeJunction, JunctionMeetings,
    ::testing::Values(Meeting{"Turn_10_SN_0", "Turn_10_NE_0", 24},  // left turn across the lane
                      Meeting{"Turn_10_SN_0", "Turn_10_ES_0", 24},  // left turn across the lane
                      Meeting{"Turn_10_SN_0", "Turn_10_ES_0", 27},
                      Meeting{"Turn_10_SN_0", "Turn_10_EN_0", 12}));  // right turn into the lane

}  // namespace
}  // namespace population_scenario
