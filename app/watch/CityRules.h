#pragma once
// Rules about the city as the player meets it: each scene loaded once, the
// camera out of the buildings, parked cars where they were parked, traffic
// that moves unless something stands in its way, one person to a seat.
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/watch/WatchRule.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Aabb.h"

namespace app {

// No scene name is among the loaded scenes more than once.
class SceneOnceRule : public WatchRule {
 public:
  SceneOnceRule() : WatchRule("scene_once") {}
  void check(WatchFrame& frame) override;
  // Counts the copies among these loaded scene names that were not there last time.
  void look(const WatchFrame& frame, const std::vector<std::string>& loaded);

 private:
  std::unordered_map<std::string, int> copies_;  // of each name, as last seen
};

// The main camera is never inside a building (objects tagged "Builldings": their colliders).
class CameraOutsideBuildingsRule : public WatchRule {
 public:
  static constexpr float kDepth = 0.1f;      // metres inside a wall before it counts
  static constexpr int kRefreshFrames = 60;  // the buildings' boxes are gathered again this often
  CameraOutsideBuildingsRule() : WatchRule("camera_outside_buildings") {}
  void check(WatchFrame& frame) override;

 private:
  struct Box {
    engine::Ref<engine::SceneObject> building;
    engine::Aabb box;
  };
  void gather(WatchFrame& frame);
  std::vector<Box> boxes_;
  uint64_t gathered_at_ = 0;
  int scenes_seen_ = -1;
  Episodes episodes_;
};

// A car the city parked (not traffic, never taken by the player) stays where it
// was put, unless another vehicle came close enough to push it.
class ParkedCarsStayRule : public WatchRule {
 public:
  static constexpr float kLimit = 0.1f;     // metres from where it stood
  static constexpr float kSettle = 1.0f;    // seconds on its springs before its place is taken
  static constexpr float kNudge = 8;        // metres: another vehicle this close may have pushed it
  static constexpr float kBlastReach = 16;  // metres: a wreck this close may have blown it away
  ParkedCarsStayRule() : WatchRule("parked_cars_stay", 15) {}
  void check(WatchFrame& frame) override;

 private:
  struct Track {
    engine::Ref<engine::SceneObject> car;
    engine::Vec3 parked_at{0};
    double seen_at = 0;
    bool settled = false;
  };
  std::unordered_map<const engine::SceneObject*, Track> tracks_;
  std::unordered_set<const void*> taken_;    // by the player: no longer parked
  std::unordered_set<const void*> counted_;  // moved by themselves: counted once
};

// A traffic car does not stand still for long unless the player, a wreck or a
// car held by one of them stands in its lane ahead.
class TrafficMovesRule : public WatchRule {
 public:
  static constexpr float kLimit = 90;    // seconds a traffic car may stand without a cause
  static constexpr float kMoved = 1;     // metres from where it stopped: it moves again
  static constexpr float kLaneHalf = 2;  // metres either side of a car's path
  static constexpr float kReach = 15;    // metres ahead of its middle: in its way
  TrafficMovesRule() : WatchRule("traffic_moves", 30) {}
  void check(WatchFrame& frame) override;

 private:
  struct Track {
    engine::Ref<engine::SceneObject> car;
    engine::Vec3 stopped_at{0};
    double since = 0;  // scaled seconds: standing without a cause since then
    bool reported = false;
    uint64_t seen = 0;  // the frame it was last among the traffic
  };
  std::unordered_map<const engine::SceneObject*, Track> tracks_;
};

// Nobody shares a seat: the driver's seat (the car's seat and the traffic
// driver's point) and each passenger seat hold one person at most.
class OnePerSeatRule : public WatchRule {
 public:
  OnePerSeatRule() : WatchRule("one_per_seat", 10) {}
  void check(WatchFrame& frame) override;

 private:
  Episodes episodes_;
};

}  // namespace app
