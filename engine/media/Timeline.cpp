/*
 * Plays tracks of activations, paths, character animation, audio cues and method calls along one
 * clock. Tracks refer to objects by index into targets_, and target() turns an index into a usable
 * object or null. play() records the starting state and poses time 0; advance() then moves the
 * clock, applies the tracks for the new time and fires the cues passed on the way. Called methods
 * can stop the timeline, so playing_ is checked again after cues fire. At the end finish() applies
 * each activation's after-play rule.
 */
#include "engine/media/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Pose.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/media/MediaSystem.h"

namespace engine {

namespace {

// Curve from p1 (u = 0) to p2 (u = 1), with p0 and p3 shaping the slopes. For 0, 0, 10, 10 at u =
// 0.25 it gives about 2.03, where a straight line gives 2.5.
Vec3 catmull_rom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
  float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

}  // namespace

// Copies the setup but not the playback state (playing_, time_, fresh_, start_active_). The track
// indices stay valid because targets_ is copied in the same order.
Timeline::Timeline(const Timeline& o)
    : Component(o),
      play_on_awake(o.play_on_awake),
      loop(o.loop),
      length(o.length),
      targets_(o.targets_),
      activations_(o.activations_),
      paths_(o.paths_),
      animations_(o.animations_),
      audio_(o.audio_),
      events_(o.events_) {}

// Reuses the entry of an object already listed. Entries are only appended here, so indices stored
// in tracks keep their meaning; -1 stands for no object.
int Timeline::target_index(SceneObject* o) {
  if (!o) return -1;
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].get() == o) return static_cast<int>(i);
  targets_.emplace_back(o);
  return static_cast<int>(targets_.size()) - 1;
}

SceneObject* Timeline::target(int index) const {
  if (index < 0 || index >= static_cast<int>(targets_.size())) return nullptr;
  SceneObject* o = targets_[static_cast<size_t>(index)].get();
  return o && !o->destroying() ? o : nullptr;
}

void Timeline::add_activation(SceneObject* t, float start, float end, AfterPlay after) {
  if (!t) {
    log::warn("timeline: activation track without an object ignored");
    return;
  }
  activations_.push_back({target_index(t), start, std::max(start, end), after});
  // Built after it started playing (on creation): remember the state to revert to now.
  if (playing_) start_active_.push_back(t->active_self());
}

void Timeline::add_path(SceneObject* t, std::vector<PathKey> keys, bool local, bool smooth) {
  if (!t || keys.empty()) {
    log::warn("timeline: path track without an object or keys ignored");
    return;
  }
  // Stable, so keys with equal times keep their given order; apply() settles on the last of them,
  // which makes a jump.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const PathKey& a, const PathKey& b) { return a.time < b.time; });
  for (auto& k : keys) k.rotation = normalized(k.rotation);
  paths_.push_back({target_index(t), std::move(keys), local, smooth});
}

void Timeline::add_animation(SceneObject* character, std::shared_ptr<const AnimationClip> clip,
                             float start, float end, float speed) {
  if (!character || !clip) {
    log::warn("timeline: animation track without a character or clip ignored");
    return;
  }
  float sp = speed > 1e-4f ? speed : 1e-4f;
  // The end can lengthen a track but not cut it short: a 2 s clip at speed 0.5 starting at 1 runs
  // to 5 even if end is 3. Read before the clip is moved away below.
  float natural = start + clip->length() / sp;
  animations_.push_back(
      {target_index(character), std::move(clip), start, std::max(end, natural), sp});
}

void Timeline::add_audio(std::string clip, float time, SceneObject* at) {
  audio_.push_back({target_index(at), time, std::move(clip), {}});
  std::stable_sort(audio_.begin(), audio_.end(),
                   [](const Cue& a, const Cue& b) { return a.time < b.time; });
}

void Timeline::add_event(float time, std::string method, MethodArg arg, SceneObject* receiver) {
  events_.push_back({target_index(receiver), time, std::move(method), std::move(arg)});
  std::stable_sort(events_.begin(), events_.end(),
                   [](const Cue& a, const Cue& b) { return a.time < b.time; });
}

float Timeline::duration() const {
  // A set length wins over the tracks: with length 4, a cue at 5 does not fire.
  if (length > 0) return length;
  float d = 0;
  for (const auto& a : activations_) d = std::max(d, a.end);
  for (const auto& p : paths_) d = std::max(d, p.keys.back().time);
  for (const auto& a : animations_) d = std::max(d, a.end);
  for (const auto& c : audio_) d = std::max(d, c.time);
  for (const auto& c : events_) d = std::max(d, c.time);
  return d;
}

void Timeline::play() {
  start_active_.clear();
  for (const auto& a : activations_) {
    SceneObject* o = target(a.target);
    // Missing objects get an entry too, which keeps the indices in step with activations_. This
    // must happen before apply(0) changes the active states.
    start_active_.push_back(o && o->active_self());
  }
  playing_ = true;
  // Cues at time 0 do not fire here but in the first advance(), which sees this flag and includes
  // the start time.
  fresh_ = true;
  time_ = 0;
  apply(0);
}

void Timeline::stop() {
  if (playing_) finish();
}

void Timeline::finish() {
  // Cleared first: set_active below may switch off this timeline's own object, and the stop() that
  // follows must then do nothing.
  playing_ = false;
  for (size_t i = 0; i < activations_.size(); ++i) {
    const Activation& a = activations_[i];
    SceneObject* o = target(a.target);
    if (!o) continue;
    switch (a.after) {
      case AfterPlay::LeaveAsIs:
        break;
      case AfterPlay::Active:
        o->set_active(true);
        break;
      case AfterPlay::Inactive:
        o->set_active(false);
        break;
      case AfterPlay::Revert:
        if (i < start_active_.size()) o->set_active(start_active_[i]);
        break;
    }
  }
}

void Timeline::advance(float dt) {
  if (!playing_) return;
  float prev = time_;
  bool from_start = fresh_;
  fresh_ = false;
  time_ += dt;
  float d = duration();
  if (time_ >= d) {
    if (loop && d > 0) {
      // Wraps in two parts. With d = 4, going from 3.9 by 0.3 fires the cues in (3.9, 4], sets the
      // time to 0.2, then fires those from 0 to 0.2 inclusive.
      fire_between(prev, d, from_start);
      if (!playing_) return;
      time_ = std::fmod(time_ - d, d);
      apply(time_);
      fire_between(0, time_, true);
      return;
    }
    time_ = d;
    apply(d);
    fire_between(prev, d, from_start);
    // A called method may have stopped the timeline already; finishing again would apply the
    // after-play rules twice.
    if (playing_) finish();
    return;
  }
  apply(time_);
  fire_between(prev, time_, from_start);
}

void Timeline::apply(float t) {
  for (const Activation& a : activations_) {
    SceneObject* o = target(a.target);
    // The end is exclusive: a track from 1 to 3 is on at 1 and off at 3. The object is also held
    // inactive before the start.
    bool on = t >= a.start && t < a.end;
    if (o && o->active_self() != on) o->set_active(on);
  }
  for (const Path& p : paths_) {
    SceneObject* o = target(p.target);
    if (!o) continue;
    const auto& k = p.keys;
    // Finds the last key at or before t. Before the first key the path holds that key, and after
    // the last key it holds the last one.
    size_t i = 0;
    while (i + 1 < k.size() && k[i + 1].time <= t) ++i;
    Vec3 pos = k[i].position;
    Quat rot = k[i].rotation;
    if (i + 1 < k.size() && t > k[i].time) {
      float span = k[i + 1].time - k[i].time;
      // Keys at 1 and 3 with t = 1.5 give u = 0.25.
      float u = span > 0 ? (t - k[i].time) / span : 1;
      if (p.smooth) {
        // The curve needs a neighbour on each side; at either end of the path the end key stands
        // in for it.
        Vec3 before = i > 0 ? k[i - 1].position : k[i].position;
        Vec3 after = i + 2 < k.size() ? k[i + 2].position : k[i + 1].position;
        pos = catmull_rom(before, k[i].position, k[i + 1].position, after, u);
      } else {
        pos = lerp(k[i].position, k[i + 1].position, u);
      }
      rot = slerp(k[i].rotation, k[i + 1].rotation, u);
    }
    if (p.local) {
      o->set_local_position(pos);
      o->set_local_rotation(rot);
    } else {
      o->set_position_and_rotation(pos, rot);
    }
  }
  Pose pose;
  for (const Animation& a : animations_) {
    // Outside its range a track writes nothing, so the bones keep the pose they already have.
    if (t < a.start || t > a.end) continue;
    SceneObject* o = target(a.target);
    Skeleton* s = o ? o->get_component<Skeleton>() : nullptr;
    if (!s) continue;
    // Clip time runs at the track's speed: start 1, speed 2 and t = 2.5 sample the clip at 3 s.
    a.clip->sample((t - a.start) * a.speed, a.clip->loop(), pose);
    for (int b = 0; b < kHumanBoneCount; ++b) {
      auto bone = static_cast<HumanBone>(b);
      if (SceneObject* bo = s->bone(bone))
        bo->set_local_rotation(s->rest_rotation(bone) * pose.rotation[b]);
    }
    if (SceneObject* hips = s->bone(HumanBone::Hips))
      hips->set_local_position(s->rest_position(HumanBone::Hips) + pose.hips_offset);
  }
}

void Timeline::fire_between(float from, float to, bool include_from) {
  // The lower bound is normally exclusive because it was the previous frame's upper bound; a cue
  // exactly on it has already fired.
  auto due = [&](float at) { return (at > from || (include_from && at >= from)) && at <= to; };
  if (!audio_.empty()) {
    auto* media = world().system<MediaSystem>();
    for (const Cue& c : audio_)
      if (due(c.time) && media && media->audio_player())
        media->audio_player()(c.name, target(c.target));
  }
  // Copied: a called method may add events or stop the timeline.
  std::vector<Cue> events = events_;
  for (const Cue& c : events) {
    if (!due(c.time)) continue;
    if (!playing_) return;
    // Only an event added without a receiver goes to the timeline's own object. If a named
    // receiver is gone, the event is skipped, not redirected.
    SceneObject* receiver = c.target >= 0 ? target(c.target) : &object();
    if (!receiver) continue;
    receiver->send_message(c.name, c.arg, "timeline on '" + object().name() + "'");
  }
}

void Timeline::list_fields(FieldList& fields) {
  fields.add("play_on_awake", play_on_awake);
  fields.add("loop", loop);
  fields.add("length", length);
  // The tracks themselves are not listed, only the objects they index, so the order of this list
  // matters.
  fields.add("targets", targets_);
}

void Timeline::on_live_changed(bool live) {
  if (auto* m = world().system<MediaSystem>()) {
    if (live)
      m->add(this);
    else
      m->remove(this);
  }
  if (live) {
    if (play_on_awake) play();
  } else if (object().destroying()) {
    // Skips finish(), so the after-play rules do not run during destruction.
    playing_ = false;  // going away: leave the other objects alone
  } else {
    stop();
  }
}

void Timeline::on_detach() {
  playing_ = false;
}

}  // namespace engine
