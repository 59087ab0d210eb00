#pragma once
// Frame and physics time as behaviours read it.
#include <cstdint>

namespace engine {

struct Time {
  float dt = 0;            // seconds; scaled frame time, or the step length inside a physics step
  float unscaled_dt = 0;   // seconds of this frame, capped, unscaled
  float fixed_dt = 0.02f;  // seconds per physics step
  float time_scale = 1;    // 0 pauses physics and scaled time
  float max_frame_dt = 1.0f / 3.0f;  // seconds; longer frames are cut to this
  int max_steps_per_frame = 8;       // physics catch-up cap; the rest of the backlog is dropped
  double time = 0;                   // scaled seconds since start
  double unscaled_time = 0;          // seconds since start
  uint64_t frame_count = 0;          // frames run so far, across scene loads
  bool in_physics_step = false;
  // Frames a second a run with a real clock paces itself to; 0: as fast as it can
  // (a fixed-step headless run ignores it).
  int target_frame_rate = 0;
};

}  // namespace engine
