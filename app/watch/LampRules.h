#pragma once
// The street lamps follow the clock: by day no pooled lamp light is on, at
// night every pooled light that is on stands on the lamp that holds it.
#include "app/watch/WatchRule.h"

namespace app {

class PooledLampsRule : public WatchRule {
 public:
  static constexpr int kEvery = 15;         // frames between looks
  static constexpr int kSettleFrames = 60;  // frames after day or night comes before it looks
  PooledLampsRule() : WatchRule("pooled_lamps_follow_the_clock", kEvery) {}
  void check(WatchFrame& frame) override;

 private:
  Episodes at_fault_;
  int phase_ = -1;  // 1 day, 0 night, as last seen
  uint64_t phase_frame_ = 0;
};

}  // namespace app
