#pragma once
// A keyframed move: bone rotations, a hips offset, root motion (how far and
// how much the whole character travels and turns) and events that call a
// behaviour method by name at a moment of the move. Clips are shared and
// read-only once built (std::shared_ptr<const AnimationClip>).
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/anim/Pose.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// Calls `method` on the behaviours of the animated object when the clip passes `time`.
struct AnimationEvent {
  float time = 0;  // seconds from the clip's start
  std::string method;
  MethodArg arg;
};

// Root travel between two moments, in the character's own space at the earlier one.
struct RootDelta {
  Vec3 translation{0, 0, 0};  // metres; z is the character's forward
  float yaw = 0;              // degrees about the up axis, positive turns right
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = {}, float length = 1, bool loop = true);

  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds, > 0
  bool loop() const { return loop_; }       // plays round and round unless a state says otherwise

  // ---- Authoring ----------------------------------------------------------
  void add_rotation_key(HumanBone bone, float time, Quat rotation);
  // Euler degrees (applied z, then x, then y) relative to the rest pose.
  void add_rotation_key(HumanBone bone, float time, Vec3 euler_deg);
  void add_hips_key(float time, Vec3 offset);
  // Root position (metres, character space) and heading (degrees) at a moment.
  void add_root_key(float time, Vec3 position, float yaw_deg = 0);
  // Steady travel: `velocity` metres per second in character space, `yaw_rate` degrees per second.
  void set_root_velocity(Vec3 velocity, float yaw_rate = 0);
  void add_event(float time, std::string method, MethodArg arg = {});

  // ---- Reading ------------------------------------------------------------
  // The pose at `time` seconds, wrapped into the clip when `loop`, else clamped.
  void sample(float time, bool loop, Pose& out) const;
  // Root travel from t0 to t1 seconds of play (t0 <= t1; beyond the length when looping).
  RootDelta root_delta(float t0, float t1, bool loop) const;
  // Mean root speed over one pass, metres per second.
  float root_speed() const;
  const std::vector<AnimationEvent>& events() const { return events_; }
  // Calls `fn` for each event passed in (t0, t1] of play ([t0, t1] when `include_start`).
  void for_events_between(float t0, float t1, bool loop, bool include_start,
                          const std::function<void(const AnimationEvent&)>& fn) const;

 private:
  struct RotationTrack {
    std::vector<float> times;
    std::vector<Quat> values;
  };
  struct VectorTrack {
    std::vector<float> times;
    std::vector<Vec3> values;
  };
  struct RootKey {
    float time;
    Vec3 position;
    float yaw;
  };
  float wrap(float t, bool loop) const;
  Vec3 root_position_at(float clip_time, float* yaw) const;
  void root_at_unwrapped(float t, bool loop, Vec3& pos, float& yaw) const;

  std::string name_;
  float length_;
  bool loop_;
  std::vector<RotationTrack> tracks_;  // one per HumanBone, empty when the bone rests
  VectorTrack hips_;
  std::vector<RootKey> root_;
  std::vector<AnimationEvent> events_;  // sorted by time
};

}  // namespace engine
