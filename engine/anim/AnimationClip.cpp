/*
 * Stores a move as time-sorted key lists and reads it back as poses, root travel and events. The
 * add_ methods keep each list sorted on insertion, which the binary searches of the reading side
 * depend on. Reading takes times in seconds and folds them into the clip, or clamps them when not
 * looping. Root motion and events are read over an interval, so the parts on both sides of a
 * loop's seam count.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Index of the last key at or before t (0 when t precedes every key).
size_t key_before(const std::vector<float>& times, float t) {
  auto it = std::upper_bound(times.begin(), times.end(), t);
  return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

// Inserts into both lists at the same index, keeping them parallel. A key with an equal time goes
// after the existing one, so key_before then finds the newer key.
template <class T>
void insert_sorted(std::vector<float>& times, std::vector<T>& values, float t, const T& v) {
  auto it = std::upper_bound(times.begin(), times.end(), t);
  // The index is taken first, because inserting into times invalidates the iterator.
  size_t at = static_cast<size_t>(it - times.begin());
  times.insert(it, t);
  values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), v);
}

Quat yaw_rotation(float deg) {
  return angle_axis(deg, {0, 1, 0});
}

}  // namespace

// The length is floored at 0.0001 s, since wrapping, root_delta and root_speed divide by it.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)),
      length_(length > 1e-4f ? length : 1e-4f),
      loop_(loop),
      tracks_(kHumanBoneCount) {}

// Rotations are normalized on entry because sample blends between them.
void AnimationClip::add_rotation_key(HumanBone bone, float time, Quat rotation) {
  RotationTrack& tr = tracks_[static_cast<int>(bone)];
  insert_sorted(tr.times, tr.values, time, normalized(rotation));
}

void AnimationClip::add_rotation_key(HumanBone bone, float time, Vec3 euler_deg) {
  add_rotation_key(bone, time, quat_from_euler(euler_deg));
}

void AnimationClip::add_hips_key(float time, Vec3 offset) {
  insert_sorted(hips_.times, hips_.values, time, offset);
}

void AnimationClip::add_root_key(float time, Vec3 position, float yaw_deg) {
  RootKey k{time, position, yaw_deg};
  auto it = std::upper_bound(root_.begin(), root_.end(), time,
                             [](float t, const RootKey& r) { return t < r.time; });
  root_.insert(it, k);
}

// Replaces any root keys already set. Straight travel needs only two keys, as interpolation
// between them is exact.
void AnimationClip::set_root_velocity(Vec3 velocity, float yaw_rate) {
  root_.clear();
  if (yaw_rate == 0) {
    add_root_key(0, {0, 0, 0}, 0);
    add_root_key(length_, velocity * length_, 0);
    return;
  }
  // A turning walk follows an arc: sample it so the travel stays in the turning frame.
  const int steps = 16;
  Vec3 p(0);
  float yaw = 0;
  add_root_key(0, p, 0);
  float dt = length_ / steps;
  for (int i = 1; i <= steps; ++i) {
    // Each step moves along the heading at its middle, which follows the arc more closely than its
    // start would. At 90 degrees per second over 1 s, a step turns 5.625 degrees and the first one
    // heads 2.8125.
    p += yaw_rotation(yaw + yaw_rate * dt * 0.5f) * velocity * dt;
    yaw += yaw_rate * dt;
    add_root_key(dt * i, p, yaw);
  }
}

void AnimationClip::add_event(float time, std::string method, MethodArg arg) {
  AnimationEvent e{time, std::move(method), std::move(arg)};
  auto it = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events_.insert(it, std::move(e));
}

float AnimationClip::wrap(float t, bool loop) const {
  if (loop) {
    float r = std::fmod(t, length_);
    // fmod keeps the sign of t, so a negative time is moved up by one length: -0.25 in a 1 s clip
    // reads 0.75.
    return r < 0 ? r + length_ : r;
  }
  return std::clamp(t, 0.0f, length_);
}

// A bone without keys gets the identity, which means its rest pose. Before the first key and after
// the last, the nearest key holds; a loop does not blend from its last key to its first.
void AnimationClip::sample(float time, bool loop, Pose& out) const {
  float t = wrap(time, loop);
  for (int b = 0; b < kHumanBoneCount; ++b) {
    const RotationTrack& tr = tracks_[b];
    if (tr.times.empty()) {
      out.rotation[b] = Quat(1, 0, 0, 0);
      continue;
    }
    size_t k = key_before(tr.times, t);
    if (k + 1 >= tr.times.size() || t <= tr.times[k]) {
      out.rotation[b] = tr.values[k];
      continue;
    }
    float span = tr.times[k + 1] - tr.times[k];
    // With keys at 0.2 and 0.6, a time of 0.3 gives u = 0.25.
    float u = span > 0 ? (t - tr.times[k]) / span : 0;
    out.rotation[b] = pose_nlerp(tr.values[k], tr.values[k + 1], u);
  }
  if (hips_.times.empty()) {
    out.hips_offset = Vec3(0);
  } else {
    size_t k = key_before(hips_.times, t);
    if (k + 1 >= hips_.times.size() || t <= hips_.times[k]) {
      out.hips_offset = hips_.values[k];
    } else {
      float span = hips_.times[k + 1] - hips_.times[k];
      float u = span > 0 ? (t - hips_.times[k]) / span : 0;
      out.hips_offset = hips_.values[k] + (hips_.values[k + 1] - hips_.values[k]) * u;
    }
  }
}

Vec3 AnimationClip::root_position_at(float t, float* yaw) const {
  *yaw = 0;
  if (root_.empty()) return Vec3(0);
  auto it = std::upper_bound(root_.begin(), root_.end(), t,
                             [](float x, const RootKey& r) { return x < r.time; });
  if (it == root_.begin()) {
    *yaw = root_.front().yaw;
    return root_.front().position;
  }
  if (it == root_.end()) {
    *yaw = root_.back().yaw;
    return root_.back().position;
  }
  const RootKey& a = *(it - 1);
  const RootKey& b = *it;
  float span = b.time - a.time;
  float u = span > 0 ? (t - a.time) / span : 0;
  *yaw = a.yaw + (b.yaw - a.yaw) * u;
  return a.position + (b.position - a.position) * u;
}

// An empty or backward interval gives no travel, and neither does a clip without root keys.
RootDelta AnimationClip::root_delta(float t0, float t1, bool loop) const {
  RootDelta acc;
  if (root_.empty() || !(t1 > t0)) return acc;
  if (!loop) {
    t0 = std::clamp(t0, 0.0f, length_);
    t1 = std::clamp(t1, 0.0f, length_);
  }
  // Walk the interval one pass at a time: each pass starts where the last one left the character.
  float t = t0;
  for (int guard = 0; t < t1 && guard < 10000; ++guard) {
    // A 1 s loop read from 0.8 to 1.2 is split into 0.8 to 1.0 of pass 0 and 0 to 0.2 of pass 1.
    float cycle = loop ? std::floor(t / length_) : 0;
    float start = cycle * length_;
    float end = std::min(t1, start + length_);
    // Stops when rounding leaves the pass end no later than t, where the walk could not advance.
    if (!(end > t)) break;
    float ya, yb;
    Vec3 pa = root_position_at(t - start, &ya);
    Vec3 pb = root_position_at(end - start, &yb);
    // Turns the step out of clip space into the character's heading at its start, then by the yaw
    // gathered so far, so a turning clip keeps curving across passes.
    Vec3 local = yaw_rotation(-ya) * (pb - pa);
    acc.translation += yaw_rotation(acc.yaw) * local;
    acc.yaw += yb - ya;
    t = end;
  }
  return acc;
}

// Uses the straight horizontal distance from first to last key, so an arc counts by its chord.
float AnimationClip::root_speed() const {
  if (root_.size() < 2) return 0;
  Vec3 d = root_.back().position - root_.front().position;
  return glm::length(Vec3(d.x, 0, d.z)) / length_;
}

void AnimationClip::for_events_between(float t0, float t1, bool loop, bool include_start,
                                       const std::function<void(const AnimationEvent&)>& fn) const {
  if (events_.empty() || t1 < t0) return;
  auto passes = [&](float at) { return (at > t0 || (include_start && at >= t0)) && at <= t1; };
  if (!loop) {
    // An event placed beyond the clip is pulled back to its end, so a one-shot still fires it.
    for (const AnimationEvent& e : events_)
      if (passes(std::min(e.time, length_))) fn(e);
    return;
  }
  float first = std::floor(t0 / length_);
  float last = std::floor(t1 / length_);
  // Checks each pass the interval touches: in a 1 s loop, 0.9 to 1.1 fires an event at 0.95 from
  // pass 0 and one at 0.05 from pass 1.
  for (float c = first; c <= last && c - first < 10000; c += 1)
    for (const AnimationEvent& e : events_) {
      // An event at the very end of a loop belongs to the next pass's start.
      float at = c * length_ + std::min(e.time, length_ - 1e-6f);
      if (passes(at)) fn(e);
    }
}

}  // namespace engine
