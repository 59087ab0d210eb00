#include "content/city/RoadGraph.h"

#include <cmath>
#include <limits>
#include <map>

namespace content {

std::vector<int> RoadGraph::ordinary_points() const {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i)
    if (!nodes[i].mini && !nodes[i].big && !nodes[i].emergency) out.push_back(i);
  return out;
}

int RoadGraph::nearest(Vec3 p, bool (*accept)(const RoadNode&)) const {
  int best = -1;
  float best_d = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
    if (accept && !accept(nodes[i])) continue;
    float d = glm::length(nodes[i].position - p);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

namespace {

constexpr float kLaneStart = 16;     // metres from a junction centre to its first/last lane point
constexpr float kPointSpacing = 20;  // metres between lane points, at most
constexpr float kBoxEdge = 10;       // metres from a junction centre to the edge of its box
// Metres from a junction centre to the stop line: far enough back that a car held there
// stands short of the pedestrian crossing 13 m out.
constexpr float kStopLine = 19;
constexpr float kTurnSpeed = 6;        // m/s through turns
constexpr float kAfterTurnSpeed = 10;  // m/s on the first lane point after a junction
// A left turn's first point: metres before the junction centre, and the share
// of the lane offset it keeps from the centre line.
constexpr float kLeftTurnEntry = 8;
// How far out a right turn swings: its curve's corner lies this many lane
// offsets from the centre on both axes (wide, clear of the left turns).
constexpr float kRightTurnWidth = 1.5f;
constexpr float kLeftTurnShift = 0.3f;

class Builder {
 public:
  Builder(const CityLayout& c) : c_(c) {}

  RoadGraph build() {
    for (int s = 0; s < static_cast<int>(c_.streets.size()); ++s) {
      add_lane(s, true);
      if (!c_.streets[s].one_way) add_lane(s, false);
    }
    for (const Junction& j : c_.junctions) add_turns(j);
    add_big_loop();
    add_emergency_shortcuts();
    return std::move(g_);
  }

 private:
  int add_node(RoadNode n) {
    g_.nodes.push_back(std::move(n));
    return static_cast<int>(g_.nodes.size()) - 1;
  }
  void link(int a, int b) { g_.nodes[a].next.push_back(b); }

  // One directed lane along a street; remembers its ends for the junction turns.
  void add_lane(int street, bool forward) {
    const Street& s = c_.streets[street];
    int from = forward ? s.from : s.to;
    int to = forward ? s.to : s.from;
    Dir dir = forward ? s.dir : opposite(s.dir);
    Vec3 a = c_.junctions[from].centre, b = c_.junctions[to].centre;
    Vec3 d = dir_vector(dir);
    Vec3 r = right_of(d) * c_.lane_offset;
    float length = glm::length(b - a) - 2 * kLaneStart;
    int intervals = std::max(1, static_cast<int>(std::ceil(length / kPointSpacing)));
    int prev = -1;
    for (int i = 0; i <= intervals; ++i) {
      RoadNode n;
      n.name = "Path_" + std::to_string(street) + (forward ? "F" : "B") + "_" + std::to_string(i);
      n.position = a + d * (kLaneStart + length * i / intervals) + r;
      n.direction = d;
      n.street = street;
      if (i == 0) n.speed = kAfterTurnSpeed;
      int id = add_node(n);
      if (prev >= 0) link(prev, id);
      if (i == 0) first_out_[{from, static_cast<int>(dir)}] = id;
      if (i == intervals) last_in_[{to, static_cast<int>(opposite(dir))}] = id;
      prev = id;
    }
  }

  // Turn chains from every approach to every exit (a U-turn only where nothing else leaves).
  void add_turns(const Junction& j) {
    for (Dir in_arm : kAllDirs) {
      auto in = last_in_.find({j.id, static_cast<int>(in_arm)});
      if (in == last_in_.end()) continue;
      std::vector<Dir> exits;
      for (Dir out_arm : kAllDirs)
        if (out_arm != in_arm && first_out_.count({j.id, static_cast<int>(out_arm)}))
          exits.push_back(out_arm);
      if (exits.empty() && first_out_.count({j.id, static_cast<int>(in_arm)}))
        exits.push_back(in_arm);
      for (Dir out_arm : exits) add_movement(j, in_arm, out_arm, in->second);
      if (j.signalised) add_head(j, in_arm, in->second);
    }
  }

  // Turn points lie where only cars that share their approach or their exit
  // pass, since every point re-routes any car entering it: straight on, one
  // point near the far side of the junction on the exit lane; a right turn,
  // one half way round the kerb corner; a left turn, one beside its approach
  // lane towards the centre line and then the far-side point of its exit. A
  // dead end turns round in three points.
  void add_movement(const Junction& j, Dir in_arm, Dir out_arm, int approach_last) {
    Vec3 d = dir_vector(opposite(in_arm));
    Vec3 e = dir_vector(out_arm);
    Vec3 rd = right_of(d) * c_.lane_offset, re = right_of(e) * c_.lane_offset;
    int exit_first = first_out_.at({j.id, static_cast<int>(out_arm)});
    std::vector<Vec3> pts;
    bool turn = true;
    if (out_arm == in_arm) {  // U-turn round the end of the road
      pts = {j.centre + d * 3.0f + rd, j.centre + d * 9.0f, j.centre + d * 3.0f - rd};
    } else if (out_arm == opposite(in_arm)) {
      turn = false;
      pts = {j.centre + e * (kBoxEdge - 2) + re};
    } else if (out_arm == turn_right(opposite(in_arm))) {
      Vec3 entry = j.centre - d * kBoxEdge + rd;
      Vec3 exit = j.centre + e * kBoxEdge + re;
      Vec3 corner = j.centre + (rd + re) * kRightTurnWidth;
      pts = {entry * 0.25f + corner * 0.5f + exit * 0.25f};
    } else {
      // Left: veer off the approach lane towards the centre line before the
      // junction, then cut across to the exit lane's far-side point.
      pts = {j.centre - d * kLeftTurnEntry + rd * kLeftTurnShift,
             j.centre + e * (kBoxEdge - 2) + re};
    }
    static const char* kNames[] = {"N", "E", "S", "W"};
    int prev = approach_last;
    for (size_t i = 0; i < pts.size(); ++i) {
      RoadNode n;
      n.name = "Turn_" + std::to_string(j.id) + "_" + kNames[static_cast<int>(in_arm)] +
               kNames[static_cast<int>(out_arm)] + "_" + std::to_string(i);
      n.position = pts[i];
      Vec3 to_next = (i + 1 < pts.size() ? pts[i + 1] : g_.nodes[exit_first].position) - pts[i];
      n.direction = glm::length(to_next) > 0 ? glm::normalize(to_next) : d;
      n.mini = true;
      n.junction = j.id;
      if (i == 0 && turn) n.speed = kTurnSpeed;
      int id = add_node(n);
      link(prev, id);
      prev = id;
    }
    link(prev, exit_first);
  }

  void add_head(const Junction& j, Dir in_arm, int approach_last) {
    Vec3 d = dir_vector(opposite(in_arm));
    Vec3 r = right_of(d);
    TrafficHead h;
    h.junction = j.id;
    h.arm = in_arm;
    h.direction = d;
    h.stop_line = j.centre - d * kStopLine + r * c_.lane_offset;
    h.pole = j.centre - d * kStopLine + r * (c_.carriageway_half + 0.5f);
    h.last_point = approach_last;
    g_.heads.push_back(h);
  }

  // One loop round the ring road on its outer lanes, for buses and trucks.
  void add_big_loop() {
    const float lo = -c_.lane_offset, hi = c_.extent + c_.lane_offset;
    const Vec3 corners[4] = {{lo, 0, lo}, {hi, 0, lo}, {hi, 0, hi}, {lo, 0, hi}};
    int first = -1, prev = -1;
    for (int side = 0; side < 4; ++side) {
      Vec3 a = corners[side], b = corners[(side + 1) % 4];
      Vec3 d = glm::normalize(b - a);
      float length = glm::length(b - a);
      int intervals = static_cast<int>(std::ceil(length / kPointSpacing));
      for (int i = 0; i < intervals; ++i) {
        float t = length * i / intervals;
        RoadNode n;
        n.name = "BigPath_" + std::to_string(g_.big_loop.size());
        n.position = a + d * t;
        n.direction = d;
        n.big = true;
        n.mini = i == 0;  // the corner points are curve points
        int id = add_node(n);
        g_.big_loop.push_back(id);
        if (prev >= 0) link(prev, id);
        if (first < 0) first = id;
        prev = id;
      }
    }
    link(prev, first);
  }

  static bool lane_point(const RoadNode& n) { return !n.mini && !n.big && !n.emergency; }

  int nearest_lane_point(Vec3 p, Vec3 heading) const {
    int best = -1;
    float best_d = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(g_.nodes.size()); ++i) {
      const RoadNode& n = g_.nodes[i];
      if (!lane_point(n) || glm::dot(n.direction, heading) < 0.9f) continue;
      float d = glm::length(n.position - p);
      if (d < best_d) {
        best_d = d;
        best = i;
      }
    }
    return best;
  }

  // Through the open plaza, one chain each way between the streets south and north of it.
  void add_emergency_shortcuts() {
    const Block* plaza = nullptr;
    for (const Block& b : c_.blocks)
      if (b.plaza) plaza = &b;
    if (!plaza) return;
    const float x_mid = (plaza->x0 + plaza->x1) * 0.5f;
    const float south = plaza->z0 - c_.street_width * 0.5f,
                north = plaza->z1 + c_.street_width * 0.5f;
    struct Way {
      float x, z_from, z_to;
      Vec3 helper_lane_dir, exit_dir;
      float helper_x;
    };
    const Way ways[2] = {{x_mid - 3, south, north, {1, 0, 0}, {1, 0, 0}, x_mid - 14},
                         {x_mid + 3, north, south, {-1, 0, 0}, {-1, 0, 0}, x_mid + 14}};
    for (const Way& w : ways) {
      Vec3 heading(0, 0, w.z_to > w.z_from ? 1 : -1);
      std::vector<int> chain;
      const int count = 5;
      for (int i = 0; i < count; ++i) {
        float z = w.z_from + (w.z_to - w.z_from) * (0.1f + 0.8f * i / (count - 1));
        RoadNode n;
        n.name =
            "Emergency_" + std::to_string(g_.emergency_chains.size()) + "_" + std::to_string(i);
        n.position = Vec3(w.x, 0, z);
        n.direction = heading;
        n.emergency = true;
        int id = add_node(n);
        if (!chain.empty()) link(chain.back(), id);
        chain.push_back(id);
      }
      // Out onto the street beyond, in the exit direction.
      Vec3 exit_at(w.x + w.exit_dir.x * 20, 0, w.z_to + right_of(w.exit_dir).z * c_.lane_offset);
      int exit = nearest_lane_point(exit_at, w.exit_dir);
      if (exit >= 0) link(chain.back(), exit);
      // The helper sits on the lane that passes the plaza's entrance.
      Vec3 helper_at(w.helper_x, 0, w.z_from + right_of(w.helper_lane_dir).z * c_.lane_offset);
      EmergencyHelper h;
      h.position = helper_at;
      h.help_paths.push_back(chain.front());
      int onwards = nearest_lane_point(helper_at + w.helper_lane_dir * 20.0f, w.helper_lane_dir);
      if (onwards >= 0) h.help_paths.push_back(onwards);
      g_.helpers.push_back(h);
      g_.emergency_chains.push_back(chain);
    }
  }

  const CityLayout& c_;
  RoadGraph g_;
  std::map<std::pair<int, int>, int> first_out_;  // (junction, arm) -> first lane point leaving
  std::map<std::pair<int, int>, int> last_in_;    // (junction, arm) -> last lane point arriving
};

}  // namespace

RoadGraph build_road_graph(const CityLayout& city) {
  return Builder(city).build();
}

}  // namespace content
