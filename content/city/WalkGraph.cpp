/*
 * Builds the graph of walk points from the junctions, streets and sites of the city layout.
 * Corners and crossings are made first, then the sidewalks joining them, then the places, and last
 * the actor routes. Junction and sidewalk points go through one position index, so pieces made
 * separately meet in shared nodes; places and actor points bypass it. Links are indices into the
 * node list, so nodes may be appended but not removed or reordered.
 */
#include "content/city/WalkGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace content {

std::vector<int> WalkGraph::sidewalk_points() const {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i)
    if (nodes[i].kind == WalkKind::Walking && !nodes[i].mini && !nodes[i].actors) out.push_back(i);
  return out;
}

namespace {

constexpr float kKerbPoint = 13;   // metres from a junction centre to the crossing
constexpr float kSpacing = 14;     // metres between sidewalk points, at most
constexpr float kRouteOffset = 9;  // metres from the street axis to an actor route

class WalkBuilder {
 public:
  explicit WalkBuilder(const CityLayout& c) : c_(c) {}

  // Junctions must come first: they make the crossing points with mini set, and add_sidewalks then
  // finds those same points. In the other order they would be made as plain points, and
  // sidewalk_points would offer them for spawning.
  WalkGraph build() {
    for (const Junction& j : c_.junctions) add_corners(j);
    for (int s = 0; s < static_cast<int>(c_.streets.size()); ++s) add_sidewalks(s);
    add_places();
    add_actor_routes();
    return std::move(g_);
  }

 private:
  // Finds or makes the point at `p`, so that chains meeting at a corner share it.
  int point_at(Vec3 p, const std::string& name, bool mini = false) {
    // The key is the position in tenths of a metre, without the height: x = 12.31 and x = 12.34
    // both give 123. If the point exists already, the name and mini flag passed here are ignored.
    auto key = std::make_pair(static_cast<long>(std::lround(p.x * 10)),
                              static_cast<long>(std::lround(p.z * 10)));
    auto it = index_.find(key);
    if (it != index_.end()) return it->second;
    int id = static_cast<int>(g_.nodes.size());
    WalkNode n;
    n.name = (name.empty() ? std::string("Walk") : name) + "_" + std::to_string(id);  // unique
    n.position = p;
    n.mini = mini;
    g_.nodes.push_back(n);
    index_[key] = id;
    return id;
  }
  void link_both(int a, int b) {
    if (a == b) return;
    auto& na = g_.nodes[a].next;
    auto& nb = g_.nodes[b].next;
    if (std::find(na.begin(), na.end(), b) == na.end()) na.push_back(b);
    if (std::find(nb.begin(), nb.end(), a) == nb.end()) nb.push_back(a);
  }

  Vec3 corner(const Junction& j, Vec3 a, Vec3 b) const {
    return j.centre + (a + b) * c_.sidewalk_offset;
  }
  Vec3 kerb(const Junction& j, Dir arm, float side) const {
    Vec3 d = dir_vector(arm);
    return j.centre + d * kKerbPoint + right_of(d) * (c_.sidewalk_offset * side);
  }

  // Round each junction: a crossing over every arm, plain sidewalk where no street leaves.
  void add_corners(const Junction& j) {
    const std::string base = "Walk_J" + std::to_string(j.id);
    for (Dir arm : kAllDirs) {
      Vec3 d = dir_vector(arm), r = right_of(d);
      // The right corner of one arm is the left corner of the next, so each corner is asked for
      // twice and point_at returns the same node.
      int left_corner = point_at(corner(j, d, -r), base + "_C");
      int right_corner = point_at(corner(j, d, r), base + "_C");
      if (j.arm[static_cast<int>(arm)]) {
        // Zebra crossing: both kerb points are crossings, never spawn points.
        int a = point_at(kerb(j, arm, -1), base + "_X", true);
        int b = point_at(kerb(j, arm, 1), base + "_X", true);
        link_both(a, b);
        link_both(a, left_corner);
        link_both(b, right_corner);
      } else {
        link_both(left_corner, right_corner);
      }
    }
  }

  void add_sidewalks(int street) {
    const Street& s = c_.streets[street];
    const Junction& a = c_.junctions[s.from];
    const Junction& b = c_.junctions[s.to];
    for (float side : {-1.0f, 1.0f}) {
      int start = point_at(kerb(a, s.dir, side), "");
      // Seen from the far junction the street runs the other way, so right and left swap. Negating
      // side keeps the line on one sidewalk instead of crossing the road.
      int end = point_at(kerb(b, opposite(s.dir), -side), "");
      Vec3 pa = g_.nodes[start].position, pb = g_.nodes[end].position;
      // A gap of 50 m gives ceil(50 / 14) = 4 intervals of 12.5 m, so three new points between the
      // kerbs.
      int intervals = std::max(1, static_cast<int>(std::ceil(glm::length(pb - pa) / kSpacing)));
      int prev = start;
      for (int i = 1; i < intervals; ++i) {
        Vec3 p = pa + (pb - pa) * (static_cast<float>(i) / intervals);
        int id = point_at(p, "Walk_S" + std::to_string(street) + (side > 0 ? "R" : "L"));
        link_both(prev, id);
        prev = id;
      }
      link_both(prev, end);
    }
  }

  int nearest_walking(Vec3 p) const {
    int best = -1;
    float best_d = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(g_.nodes.size()); ++i) {
      const WalkNode& n = g_.nodes[i];
      // Places are skipped by their kind, so one idle spot never becomes the way in to another. If
      // nothing qualifies, the result stays -1.
      if (n.kind != WalkKind::Walking || n.mini || n.actors) continue;
      float d = glm::length(n.position - p);
      if (d < best_d) {
        best_d = d;
        best = i;
      }
    }
    return best;
  }

  int add_place(const Site& s, WalkKind kind) {
    WalkNode n;
    n.name = s.name;
    n.position = s.position;
    n.kind = kind;
    g_.nodes.push_back(n);
    return static_cast<int>(g_.nodes.size()) - 1;
  }

  void add_places() {
    for (const Site& s : c_.idle_spots) {
      int from = nearest_walking(s.position);
      int id = add_place(s, WalkKind::Idle);
      if (from >= 0) g_.nodes[from].next.push_back(id);  // a dead end: whoever gets here idles
      g_.idle_points.push_back(id);
    }
    for (const Site& s : c_.taxi_stops) g_.taxi_stops.push_back(add_place(s, WalkKind::Taxi));
    for (const Site& s : c_.work_laboi) g_.work_places.push_back(add_place(s, WalkKind::Laboi));
    for (const Site& s : c_.work_jaro) g_.work_places.push_back(add_place(s, WalkKind::Jaro));
  }

  // Two scripted routes along the building line in the west, walkable both ways.
  void add_actor_routes() {
    struct Route {
      Vec3 from, to;
    };
    const float p = c_.pitch;
    const Route routes[2] = {
        {{p + kRouteOffset, 0, p + 20}, {p + kRouteOffset, 0, 2 * p - 20}},
        {{p + 20, 0, 2 * p - kRouteOffset}, {2 * p - 20, 0, 2 * p - kRouteOffset}}};
    for (const Route& r : routes) {
      std::vector<int> chain;
      for (int i = 0; i < 8; ++i) {
        WalkNode n;
        n.name = "ActorPath_" + std::to_string(g_.actor_routes.size()) + "_" + std::to_string(i);
        // Dividing by 7 puts the first point on from and the eighth on to. With a pitch of 100 the
        // first route runs from z = 120 to 180 in steps of about 8.6 m.
        n.position = r.from + (r.to - r.from) * (i / 7.0f);
        n.actors = true;
        g_.nodes.push_back(n);
        int id = static_cast<int>(g_.nodes.size()) - 1;
        if (!chain.empty()) link_both(chain.back(), id);
        chain.push_back(id);
      }
      g_.actor_routes.push_back(chain);
    }
  }

  // Held by reference: the layout must outlive the builder.
  const CityLayout& c_;
  WalkGraph g_;
  std::map<std::pair<long, long>, int> index_;
};

}  // namespace

WalkGraph build_walk_graph(const CityLayout& city) {
  return WalkBuilder(city).build();
}

}  // namespace content
