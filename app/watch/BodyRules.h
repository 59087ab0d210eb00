#pragma once
// Rules about every body and character of the world: their state is finite,
// none flies off faster than a car can go, and none ends below the ground or
// beyond the world's edge.
#include <unordered_set>

#include "app/watch/WatchRule.h"

namespace app {

// Every object's transform and every body's motion are finite numbers.
class FiniteStateRule : public WatchRule {
 public:
  // Each object is looked at once in this many frames (bodies every frame): a pose goes
  // wrong through the simulation far more often than anywhere else.
  static constexpr int kObjectSlices = 60;
  FiniteStateRule() : WatchRule("finite_state") {}
  void check(WatchFrame& frame) override;

 private:
  void check_objects(WatchFrame& frame);
  void check_bodies(WatchFrame& frame);
  void report(WatchFrame& frame, const engine::SceneObject& o, const char* what);
  size_t next_object_ = 0;
  std::unordered_set<const void*> reported_;  // objects counted already: once each
};

// No body or character moves faster than any vehicle of the game can.
class BodySpeedRule : public WatchRule {
 public:
  static constexpr float kLimit = 100;  // m/s (360 km/h)
  BodySpeedRule() : WatchRule("body_speed") {}
  void check(WatchFrame& frame) override;

 private:
  Episodes episodes_;
};

// What stands on the ground (bodies and characters, not the camera rig) stays
// over the world's ground and not far below it.
class StaysInWorldRule : public WatchRule {
 public:
  StaysInWorldRule() : WatchRule("in_world") {}
  void check(WatchFrame& frame) override;

 private:
  void look_at(WatchFrame& frame, const engine::SceneObject& o, const char* what);
  Episodes episodes_;
};

// The player (on foot or in his car) is never left in the canal: the water puts him back
// on land a few seconds after he falls in.
class OutOfTheWaterRule : public WatchRule {
 public:
  static constexpr float kLimit = 8;  // seconds in the water before it counts
  static constexpr float kAbove = 1;  // metres above the surface still counted as in it
  OutOfTheWaterRule() : WatchRule("out_of_the_water") {}
  void check(WatchFrame& frame) override;

 private:
  double in_since_ = -1;  // when he went in; -1 while he is out
  bool counted_ = false;  // this time in the water has been counted
};

}  // namespace app
