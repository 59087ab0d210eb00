// The city's junction lights in a headless run: the player stands on a corner
// of a signalised junction for a minute of traffic; cars wait at red stop
// lines, drive on when their light turns green, and none runs a red light.
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "engine/physics/BoxCollider.h"
#include "game/population/IntersectionControler.h"
#include "game/population/TrafficLights.h"
#include "tests/scenarios/population/PopulationRun.h"

namespace population_scenario {
namespace {

using engine::SceneObject;
using engine::Vec3;

// Where a car stands against a head's stop line.
struct Against {
  float along = 0;       // metres of the car's centre past the line, in the head's facing
  float front = 0;       // the same for the car's front
  bool in_lane = false;  // on the head's approach lane, driving its way
};

class TrafficLightsScenario : public PopulationRun {
 protected:
  // The signalised junction nearest the player.
  game::IntersectionControler* nearest_junction() {
    game::IntersectionControler* best = nullptr;
    for (auto* c : world.find_components<game::IntersectionControler>())
      if (!best || engine::distance(c->object().position(), player->position()) <
                       engine::distance(best->object().position(), player->position()))
        best = c;
    return best;
  }

  static Against against(game::CarAiBasic* c, game::TrafficLights* t) {
    const SceneObject& h = t->object();
    const SceneObject& car = c->object();
    const Vec3 rel = car.position() - h.position();
    auto* lane = h.get_component<engine::BoxCollider>();
    const float half_width = lane ? lane->size().x * 0.5f : 2.5f;
    float half_length = 2.2f;
    if (SceneObject* ai = car.find_child("ColliderAI"))
      if (auto* box = ai->get_component<engine::BoxCollider>()) half_length = box->size().z * 0.5f;
    Against a;
    a.along = glm::dot(rel, h.forward());
    a.front = a.along + half_length;
    a.in_lane = std::abs(glm::dot(rel, h.right())) < half_width &&
                glm::dot(car.forward(), h.forward()) > 0.7f;
    return a;
  }

  static game::TrafficLights* holder(game::CarAiBasic* c,
                                     const std::vector<game::TrafficLights*>& heads) {
    for (auto* t : heads)
      for (const auto& r : t->Cars)
        if (r.get() == &c->object()) return t;
    return nullptr;
  }
};

TEST_F(TrafficLightsScenario, CarsWaitAtRedStopLinesDriveOnAtGreenAndNoneRunsARedLight) {
  start(10);
  simulate(1);
  game::IntersectionControler* junction = nearest_junction();
  ASSERT_NE(junction, nullptr) << "the city has signalised junctions";
  const std::vector<game::TrafficLights*> heads = world.find_components<game::TrafficLights>();
  ASSERT_GE(heads.size(), 4u);
  for (auto* t : heads) {
    ASSERT_TRUE(t->MeshObj) << t->object().name();
    ASSERT_EQ(t->Mtls.size(), 3u);
    EXPECT_EQ(t->Cars.size(), 40u);
  }

  // The player stands on a sidewalk of the junction's south arm, looking up the street
  // across it: traffic comes into view down the street and up to the far stop line.
  const Vec3 centre = junction->object().position();
  Vec3 spot = centre + Vec3(-8, 0, -25);
  spot.y = player->position().y;
  player->set_position(spot);
  player->set_rotation(engine::look_rotation({0, 0, 1}));
  simulate(1);
  ASSERT_TRUE(junction->Visible) << "the junction is in view";

  // Per car and head: the car's last place against the line, and whether it came up to
  // the line while the head was red.
  struct Track {
    Against last;
    bool came_on_red = false;
  };
  std::map<std::pair<game::CarAiBasic*, game::TrafficLights*>, Track> tracks;
  std::map<game::CarAiBasic*, Vec3> last_pos;
  std::vector<std::string> ran_red;

  // A car seen held at a red stop line, and what became of it.
  game::CarAiBasic* waiting = nullptr;
  game::TrafficLights* its_head = nullptr;
  Vec3 waited_at{0};
  bool released_on_green = false;
  float moved_after_green = 0;
  int held_seen = 0;

  const int frames = 65 * 60;
  for (int f = 0; f < frames; ++f) {
    std::map<game::TrafficLights*, bool> red_before;
    for (auto* t : heads) red_before[t] = !t->ConditionGreen;
    world.tick(options.frame_seconds);
    for (auto* c : cars()) {
      SceneObject& o = c->object();
      const bool live = o.active_self() && !c->Crashed && o.compare_tag("CarAI");
      auto lp = last_pos.find(c);
      const bool jumped = lp == last_pos.end() || engine::distance(lp->second, o.position()) > 3;
      last_pos[c] = o.position();
      for (auto* t : heads) {
        auto key = std::make_pair(c, t);
        if (!live || jumped) {
          tracks.erase(key);
          continue;
        }
        const Against now = against(c, t);
        auto it = tracks.find(key);
        if (it == tracks.end()) {
          tracks[key] = {now, false};
          continue;
        }
        Track& k = it->second;
        const float entry = -1.0f;  // the near side of the stop-line volume
        if (now.in_lane && k.last.front < entry && now.front >= entry)
          k.came_on_red = red_before[t];
        if (t->ConditionGreen) k.came_on_red = false;
        if (k.came_on_red && now.in_lane && k.last.along < 0 && now.along >= 0) {
          std::ostringstream s;
          s << o.name() << " crossed " << t->object().name() << " of "
            << t->object().parent()->name() << " on red at frame " << f;
          ran_red.push_back(s.str());
        }
        k.last = now;
      }
      if (live && c->StopRedLight) ++held_seen;
    }
    // Follow one car held at a red stop line of the junction in view.
    if (!waiting) {
      for (auto* c : cars()) {
        if (!c->StopRedLight || !c->object().active_self()) continue;
        game::TrafficLights* t = holder(c, heads);
        if (!t || t->ConditionGreen || t->object().parent() != &junction->object()) continue;
        const Against a = against(c, t);
        if (a.in_lane && a.along > -8 && a.along < 0) {
          waiting = c;
          its_head = t;
          waited_at = c->object().position();
          break;
        }
      }
    } else if (its_head->ConditionGreen) {
      if (!released_on_green) released_on_green = !waiting->StopRedLight;
      moved_after_green =
          std::max(moved_after_green, engine::distance(waiting->object().position(), waited_at));
    } else if (!released_on_green) {
      EXPECT_LT(engine::distance(waiting->object().position(), waited_at), 0.05f)
          << "a held car stands at the line until green";
    }
  }
  EXPECT_TRUE(ran_red.empty()) << ran_red.size() << " red lights run, first: "
                               << (ran_red.empty() ? "" : ran_red.front());
  ASSERT_NE(waiting, nullptr) << "some traffic car was held at a red stop line";
  EXPECT_GT(held_seen, 60);
  EXPECT_TRUE(released_on_green) << "its light turned green and let it go";
  EXPECT_GT(moved_after_green, 10) << "and it drove on over the junction";
}

}  // namespace
}  // namespace population_scenario
