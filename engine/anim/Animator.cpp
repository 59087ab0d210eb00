/*
 * Runs a character's state machine and turns it into bone poses, root motion and event calls.
 * evaluate drives a frame: it advances playback, gathers events, may start a transition, blends
 * the pose, moves the object and only then broadcasts the events. Playback times are in passes of
 * a state, not seconds, so 1.5 is halfway through the second pass. The controller is shared, while
 * parameter values and playback belong to each animator. All parameter types are stored as floats.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"

namespace engine {

bool AnimatorStateInfo::has_tag(std::string_view tag) const {
  if (!state) return false;
  return std::find(state->tags.begin(), state->tags.end(), tag) != state->tags.end();
}

// Copies share the controller but not the parameter values, playback or skeleton: the copy starts
// from the defaults and finds its own skeleton.
Animator::Animator(const Animator& o)
    : Component(o),
      apply_root_motion(o.apply_root_motion),
      speed(o.speed),
      controller_name(o.controller_name),
      controller_(o.controller_) {}

// Leaves the animation system so that it does not keep a pointer to a destroyed animator.
Animator::~Animator() {
  if (attached())
    if (auto* s = world().system<AnimationSystem>()) s->remove(this);
}

// Parameter indices belong to a controller, so the old values are dropped and refilled from the
// new one's defaults. A null controller is accepted and leaves the animator idle.
void Animator::set_controller(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  if (controller_) controller_->report_unresolved();
  values_.clear();
  velocities_.clear();
  reset_runtime();
  sync_values();
}

// Rewinds playback only; parameter values survive.
void Animator::reset_runtime() {
  started_ = false;
  transitioning_ = false;
  current_ = Playback{};
  next_ = Playback{};
  fade_elapsed_ = fade_duration_ = 0;
  events_.clear();
  last_root_ = RootDelta{};
}

// Appends defaults for parameters the controller has gained and leaves existing values alone, so
// this can run each frame.
void Animator::sync_values() {
  if (!controller_) return;
  const auto& params = controller_->parameters();
  while (values_.size() < params.size()) values_.push_back(params[values_.size()].default_value);
  velocities_.resize(values_.size(), 0.0f);
}

void Animator::ensure_started() {
  if (started_ || !controller_ || controller_->default_state() < 0) return;
  enter(current_, controller_->default_state(), 0);
  started_ = true;
}

// ---- Parameters ------------------------------------------------------------------

int Animator::param(std::string_view name) const {
  if (!controller_) return -1;
  int i = controller_->find_parameter(name);
  // A copied animator has no values yet, and the controller may have grown; filling in here keeps
  // the returned index valid for values_.
  if (i >= static_cast<int>(values_.size())) const_cast<Animator*>(this)->sync_values();
  return i;
}

// An unknown parameter reads as 0, which the getters pass on.
float Animator::param_value(int index) const {
  return index >= 0 && index < static_cast<int>(values_.size()) ? values_[index] : 0.0f;
}

void Animator::set_float(std::string_view name, float value) {
  if (!accept_input(is_finite(value), "set_float")) return;
  int i = param(name);
  if (i >= 0) values_[i] = value;
}

void Animator::set_float(std::string_view name, float target, float damp_time, float dt) {
  if (!accept_input(is_finite(target) && is_finite(damp_time) && is_finite(dt), "set_float"))
    return;
  int i = param(name);
  if (i < 0) return;
  // Without damping the value jumps to the target and its velocity is cleared. With damping but no
  // elapsed time, nothing changes.
  if (damp_time <= 1e-5f || dt <= 0) {
    if (damp_time <= 1e-5f) {
      values_[i] = target;
      velocities_[i] = 0;
    }
    return;
  }
  // Critically damped spring, integrated exactly enough for any frame length.
  float omega = 2.0f / damp_time;
  float x = omega * dt;
  // Approximates exp(-x). With damp_time 0.1 and dt 0.05, x is 1 and decay about 0.368, so a value
  // at rest at 0 heading for 1 reaches about 0.263.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = values_[i] - target;
  float temp = (velocities_[i] + omega * change) * dt;
  velocities_[i] = (velocities_[i] - omega * temp) * decay;
  values_[i] = target + (change + temp) * decay;
}

void Animator::set_int(std::string_view name, int value) {
  int i = param(name);
  if (i >= 0) values_[i] = static_cast<float>(value);
}

void Animator::set_bool(std::string_view name, bool value) {
  int i = param(name);
  if (i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

// A trigger is a bool that start_transition clears. Set during a fade, it waits, because
// transitions are not chosen until the fade ends.
void Animator::set_trigger(std::string_view name) {
  set_bool(name, true);
}

void Animator::reset_trigger(std::string_view name) {
  set_bool(name, false);
}

float Animator::get_float(std::string_view name) const {
  return param_value(param(name));
}

int Animator::get_int(std::string_view name) const {
  // Rounds rather than truncates, so a damped 2.9999 reads as 3.
  return static_cast<int>(std::lround(param_value(param(name))));
}

bool Animator::get_bool(std::string_view name) const {
  return param_value(param(name)) != 0;
}

bool Animator::has_parameter(std::string_view name) const {
  return param(name) >= 0;
}

// ---- States ------------------------------------------------------------------------

AnimatorStateInfo Animator::current_state(int layer) const {
  if (layer != 0 || !controller_) return {};
  // Before the first evaluation the default state is reported at time 0, so callers see where the
  // machine will begin.
  int s = started_ ? current_.state : controller_->default_state();
  if (s < 0) return {};
  const AnimatorState& st = controller_->state(s);
  return {&st, started_ ? current_.time : 0, state_length(st)};
}

AnimatorStateInfo Animator::next_state(int layer) const {
  if (layer != 0 || !controller_ || !transitioning_) return {};
  const AnimatorState& st = controller_->state(next_.state);
  return {&st, next_.time, state_length(st)};
}

bool Animator::is_in_transition(int layer) const {
  return layer == 0 && transitioning_;
}

// Jumps without a fade, dropping one under way, and can be used before the first evaluation. An
// unknown state leaves playback untouched.
bool Animator::play(std::string_view state, float normalized_time) {
  int s = controller_ ? controller_->find_state(state) : -1;
  if (s < 0) {
    log::warn("animator on '" + object().name() + "': no state '" + std::string(state) +
              "' to play");
    return false;
  }
  transitioning_ = false;
  enter(current_, s, normalized_time);
  started_ = true;
  return true;
}

void Animator::enter(Playback& p, int state, float normalized_time) const {
  p.state = state;
  // Equal times mean no root travel until the next advance; fresh lets that advance include an
  // event placed exactly at the entry point.
  p.time = p.prev_time = normalized_time;
  p.fresh = true;
}

// Seconds one pass takes. For a blend it is the weighted mean of the clips' lengths, each divided
// by its speed: lengths 1.2 and 0.8 at weights 0.25 and 0.75 give 0.9. The floors keep advance
// from dividing by zero, and a state with neither clip nor blend counts as 1 s.
float Animator::state_length(const AnimatorState& s) const {
  if (s.clip) return s.clip->length();
  if (!s.is_blend()) return 1;
  BlendPick w = blend_weights(s);
  auto child_length = [&](int i) {
    const BlendTreeChild& c = s.blend_children[static_cast<size_t>(i)];
    float sp = std::abs(c.speed) > 1e-4f ? std::abs(c.speed) : 1e-4f;
    return c.clip->length() / sp;
  };
  float len = w.wa * child_length(w.a) + (w.b >= 0 ? w.wb * child_length(w.b) : 0);
  return len > 1e-4f ? len : 1e-4f;
}

float Animator::state_rate(const AnimatorState& s) const {
  float rate = s.speed * speed;
  // A speed parameter multiplies the state's and the animator's speed, so a value of 0 holds the
  // state still.
  if (s.speed_index >= 0) rate *= param_value(s.speed_index);
  return rate;
}

// Picks at most two neighbouring children. Thresholds must ascend, and values outside their range
// use the end child alone.
Animator::BlendPick Animator::blend_weights(const AnimatorState& s) const {
  const auto& ch = s.blend_children;
  BlendPick p;
  if (ch.empty()) return p;
  // Has to come before blend_index is read.
  controller_->resolve(s);
  float v = param_value(s.blend_index);
  int last = static_cast<int>(ch.size()) - 1;
  p.wa = 1;
  if (v <= ch.front().threshold) {
    p.a = 0;
    return p;
  }
  if (v >= ch.back().threshold) {
    p.a = last;
    return p;
  }
  for (int i = 0; i < last; ++i) {
    float lo = ch[static_cast<size_t>(i)].threshold, hi = ch[static_cast<size_t>(i) + 1].threshold;
    if (v >= lo && v <= hi) {
      // A value of 3 between thresholds 2 and 6 gives t = 0.25, so weights of 0.75 and 0.25.
      float t = hi > lo ? (v - lo) / (hi - lo) : 0;
      p.a = i;
      p.b = i + 1;
      p.wa = 1 - t;
      p.wb = t;
      return p;
    }
  }
  p.a = last;
  return p;
}

void Animator::advance(Playback& p, float dt) const {
  const AnimatorState& s = controller_->state(p.state);
  controller_->resolve(s);
  p.prev_time = p.time;
  // At rate 1, 0.1 s in a 0.5 s state adds 0.2 of a pass. A negative rate runs the pose backwards,
  // but root travel and events need time to move forward and give nothing.
  p.time += dt * state_rate(s) / state_length(s);
}

// All conditions must hold; an empty list holds, leaving the decision to the exit time.
bool Animator::conditions_hold(const AnimatorTransition& t) const {
  for (const TransitionCondition& c : t.conditions) {
    int i = controller_->resolve(c);
    // A condition on an unknown parameter blocks the transition, even for IfNot or Less, which a
    // value of 0 could satisfy.
    if (i < 0) return false;
    float v = param_value(i);
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If:
        ok = v != 0;
        break;
      case ConditionMode::IfNot:
        ok = v == 0;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
      case ConditionMode::Equals:
        // Compared as whole numbers because ints are stored as floats.
        ok = std::lround(v) == std::lround(c.threshold);
        break;
      case ConditionMode::NotEqual:
        ok = std::lround(v) != std::lround(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::exit_time_reached(const AnimatorTransition& t, const Playback& p) const {
  float e = t.exit_time;
  if (p.time < e) return false;
  if (!controller_->state(p.state).loop) return true;  // a held one-shot stays past its exit
  // The first crossing counts here; the floor test below handles later passes.
  if (p.prev_time < e) return true;
  // A loop offers its exit once a pass, as it crosses the exit time again.
  return std::floor(p.time - e) > std::floor(p.prev_time - e);
}

void Animator::start_transition(const AnimatorTransition& t) {
  // Triggers are used up by the transition that tested them.
  for (const TransitionCondition& c : t.conditions) {
    int i = controller_->resolve(c);
    if (i >= 0 && controller_->parameters()[i].type == ParameterType::Trigger) values_[i] = 0;
  }
  // Without a fade the target becomes current at once, and this frame already shows it.
  if (t.duration <= 0) {
    enter(current_, t.to, t.offset);
    transitioning_ = false;
    return;
  }
  enter(next_, t.to, t.offset);
  transitioning_ = true;
  fade_elapsed_ = 0;
  fade_duration_ = t.duration;
}

// Takes the first transition that passes, trying any-state ones before those of the current state,
// so list order is priority.
void Animator::choose_transition() {
  const auto& all = controller_->transitions();
  auto try_take = [&](int index, bool any_state) {
    const AnimatorTransition& t = all[static_cast<size_t>(index)];
    if (t.to < 0) return false;
    // Without this an any-state transition whose condition stays true would restart its own target
    // again and again.
    if (any_state && t.to == current_.state && !t.can_transition_to_self) return false;
    if (t.has_exit_time && !exit_time_reached(t, current_)) return false;
    if (!conditions_hold(t)) return false;
    if (!t.has_exit_time && t.conditions.empty()) return false;  // would fire every frame
    start_transition(t);
    return true;
  };
  for (int i : controller_->any_state_transitions())
    if (try_take(i, true)) return;
  for (int i : controller_->transitions_from(current_.state))
    if (try_take(i, false)) return;
}

// ---- Evaluation ------------------------------------------------------------------------

void Animator::sample(const Playback& p, Pose& out, RootDelta* root, float root_weight) const {
  const AnimatorState& s = controller_->state(p.state);
  auto add_root = [&](const AnimationClip& clip, float weight) {
    // Root travel is scaled by both the clip's weight in its blend and the state's weight in a
    // fade.
    if (!root || weight <= 0) return;
    float len = clip.length();
    // The same pass fraction is scaled by each clip's own length, which keeps blended clips of
    // different lengths in step.
    RootDelta d = clip.root_delta(p.prev_time * len, p.time * len, s.loop);
    root->translation += d.translation * (weight * root_weight);
    root->yaw += d.yaw * weight * root_weight;
  };
  if (s.clip) {
    s.clip->sample(p.time * s.clip->length(), s.loop, out);
    add_root(*s.clip, 1);
    return;
  }
  if (!s.is_blend()) {
    // A state without motion shows the rest pose.
    out = Pose{};
    return;
  }
  BlendPick w = blend_weights(s);
  const AnimationClip& ca = *s.blend_children[static_cast<size_t>(w.a)].clip;
  ca.sample(p.time * ca.length(), s.loop, out);
  add_root(ca, w.wa);
  if (w.b >= 0 && w.wb > 0) {
    const AnimationClip& cb = *s.blend_children[static_cast<size_t>(w.b)].clip;
    Pose other;
    cb.sample(p.time * cb.length(), s.loop, other);
    out.blend_toward(other, w.wb);
    add_root(cb, w.wb);
  }
}

void Animator::collect_events(const Playback& p) {
  const AnimatorState& s = controller_->state(p.state);
  const AnimationClip* clip = s.clip.get();
  if (!clip && s.is_blend()) {
    // A blend fires the events of its strongest clip only, so a step is not heard twice.
    BlendPick w = blend_weights(s);
    // On a tie the lower child wins.
    int best = w.b >= 0 && w.wb > w.wa ? w.b : w.a;
    clip = s.blend_children[static_cast<size_t>(best)].clip.get();
  }
  if (!clip || clip->events().empty()) return;
  float len = clip->length();
  clip->for_events_between(p.prev_time * len, p.time * len, s.loop, p.fresh,
                           [&](const AnimationEvent& e) { events_.push_back(e); });
}

void Animator::evaluate(float dt) {
  if (!controller_ || controller_->state_count() == 0) return;
  sync_values();
  ensure_started();
  events_.clear();

  advance(current_, dt);
  // Gathered before a transition is chosen, so the frame that leaves a state still fires what it
  // passed.
  collect_events(current_);
  current_.fresh = false;
  if (transitioning_) {
    advance(next_, dt);
    collect_events(next_);
    next_.fresh = false;
    fade_elapsed_ += dt;
    if (fade_elapsed_ >= fade_duration_) {
      // prev_time comes along with the copy, so the target's root travel for this frame is still
      // counted.
      current_ = next_;
      transitioning_ = false;
    }
  }
  // Runs in the very frame a fade ends, but never during one: a fade cannot be interrupted by
  // another transition.
  if (!transitioning_) choose_transition();

  RootDelta root;
  // 0.05 s into a 0.2 s fade gives 0.25. A transition chosen this frame starts at 0.
  float w = transitioning_ && fade_duration_ > 0
                ? std::clamp(fade_elapsed_ / fade_duration_, 0.0f, 1.0f)
                : 0.0f;
  sample(current_, pose_, &root, 1 - w);
  if (transitioning_) {
    Pose target;
    sample(next_, target, &root, w);
    pose_.blend_toward(target, w);
  }
  last_root_ = root;
  write_pose();
  if (apply_root_motion) move_by_root(root);

  if (events_.empty()) return;
  std::vector<AnimationEvent> due;
  // Moved to a local list because a listener may call back here: set_controller, for one, clears
  // events_ and would break the loop. The controller is tested again below for the same reason.
  due.swap(events_);
  for (const AnimationEvent& e : due) {
    if (object().broadcast(e.method, e.arg)) continue;
    // Events are announcements a clip makes (a door opened, a foot landed): nobody has to
    // hear them, so one that nobody hears is noted once for the content's author, not warned.
    if (controller_ && controller_->note_unanswered_event(e.method))
      log::info("animation event '" + e.method + "' on '" + object().name() +
                "': no behaviour there listens");
  }
}

// Looks the component up again whenever the cached reference is empty, so a skeleton added after
// on_attach is still found.
Skeleton* Animator::skeleton() const {
  if (Skeleton* s = skeleton_.get()) return s;
  if (!attached()) return nullptr;
  Skeleton* s = object().get_component<Skeleton>();
  const_cast<Animator*>(this)->skeleton_ = Ref<Skeleton>(s);
  return s;
}

SceneObject* Animator::humanoid_bone(HumanBone bone) const {
  Skeleton* s = skeleton();
  return s ? s->bone(bone) : nullptr;
}

void Animator::write_pose() {
  Skeleton* sk = skeleton();
  if (!sk) return;
  // One change for the whole figure: unchanged bones are left alone, and a
  // bone below several moved ones is marked once, not once per ancestor.
  SceneObject::LocalPoseWrite writes[kHumanBoneCount];
  size_t n = 0;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    auto b = static_cast<HumanBone>(i);
    SceneObject* bone = sk->bone(b);
    if (!bone) continue;
    SceneObject::LocalPoseWrite& w = writes[n++];
    w.object = bone;
    // Pose rotations are relative to rest, so an identity leaves the bone at rest.
    w.rotation = sk->rest_rotation(b) * pose_.rotation[i];
    if (b == HumanBone::Hips) {
      w.with_position = true;
      w.position = sk->rest_position(HumanBone::Hips) + pose_.hips_offset;
    }
  }
  SceneObject::write_local_poses(writes, n);
}

void Animator::move_by_root(const RootDelta& d) {
  bool moves = glm::dot(d.translation, d.translation) > 0;
  if (!moves && d.yaw == 0) return;
  SceneObject& o = object();
  // Uses the rotation from before the turn, since the travel is expressed in the character's space
  // at the start of the frame.
  Vec3 world_delta = o.rotation() * d.translation;
  if (d.yaw != 0) o.set_rotation(angle_axis(d.yaw, {0, 1, 0}) * o.rotation());
  if (!moves) return;
  auto* cc = o.get_component<CharacterController>();
  // A live character controller makes the move itself; otherwise the position is set directly.
  if (cc && cc->live())
    cc->move(world_delta);
  else
    o.set_position(o.position() + world_delta);
}

// ---- Lifecycle ---------------------------------------------------------------------------

void Animator::list_fields(FieldList& fields) {
  fields.add("apply_root_motion", apply_root_motion);
  fields.add("speed", speed);
  fields.add("controller", controller_name);
}

void Animator::on_attach() {
  skeleton_ = Ref<Skeleton>(object().get_component<Skeleton>());
  // A controller already set or copied wins over the name. An unknown name only warns, and
  // evaluate then does nothing.
  if (!controller_ && !controller_name.empty()) {
    auto c = find_animator_controller(controller_name);
    if (!c)
      log::warn("animator on '" + object().name() + "': no controller named '" + controller_name +
                "'");
    else
      set_controller(std::move(c));
  }
}

void Animator::on_live_changed(bool live) {
  if (auto* s = world().system<AnimationSystem>()) {
    if (live)
      s->add(this);
    else
      s->remove(this);
  }
  // Deactivation rewinds the machine, so a reused character starts afresh.
  if (!live && !object().active_in_hierarchy()) reset_runtime();
}

}  // namespace engine
