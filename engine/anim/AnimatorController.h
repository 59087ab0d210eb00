#pragma once
// A character's state machine, built in code and shared by every character
// that uses it (std::shared_ptr<AnimatorController>): parameters, states that
// play a clip or a one-dimensional blend of clips, and transitions between
// them. The running state of each character lives in its Animator.
//
//   auto c = std::make_shared<AnimatorController>("Pedestrian");
//   c->add_float("WalkSpeed");
//   c->add_bool("Dead");
//   c->add_blend_state("Blend_Tree_Move", "WalkSpeed",
//                      {{clips::idle(), 0}, {clips::walk(), 0.5f}, {clips::run(), 1}});
//   c->add_state("Die", clips::die()).tag("BigHits");
//   c->add_any_state_transition("Die").when_true("Dead").blend(0.1f);
//
// Build a controller completely before characters play it.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float default_value = 0;  // bools and triggers: 0 or 1; ints: whole numbers
};

enum class ConditionMode {
  If,        // bool or trigger is set
  IfNot,     // bool is clear
  Greater,   // float or int above threshold
  Less,      // float or int below threshold
  Equals,    // int equals threshold
  NotEqual,  // int differs from threshold
};

struct TransitionCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
  // Resolved parameter index, refreshed when the controller's parameters change.
  mutable int index = -1;
  mutable int resolved_revision = -1;
};

struct BlendTreeChild {
  std::shared_ptr<const AnimationClip> clip;
  float threshold = 0;  // parameter value at which this clip plays alone
  float speed = 1;      // playback multiplier of this clip inside the blend
};

struct AnimatorState {
  std::string name;
  std::vector<std::string> tags;
  std::shared_ptr<const AnimationClip> clip;  // a plain state
  // A blend state: children sorted by threshold, weighted by the float parameter.
  std::string blend_parameter;
  std::vector<BlendTreeChild> blend_children;
  float speed = 1;              // playback multiplier
  std::string speed_parameter;  // optional float parameter that multiplies speed
  bool loop = true;             // wraps round at the end, else holds the last pose

  mutable int blend_index = -1;  // resolved parameter indices (see TransitionCondition)
  mutable int speed_index = -1;
  mutable int resolved_revision = -1;

  bool is_blend() const { return !blend_children.empty(); }
  AnimatorState& tag(std::string t) {
    tags.push_back(std::move(t));
    return *this;
  }
  AnimatorState& with_speed(float s) {
    speed = s;
    return *this;
  }
  AnimatorState& speed_from(std::string parameter) {
    speed_parameter = std::move(parameter);
    return *this;
  }
  AnimatorState& looping(bool l) {
    loop = l;
    return *this;
  }
};

struct AnimatorTransition {
  int from = -1;  // source state, -1 for "any state"
  int to = -1;    // destination state; -1 while the named state does not exist (never taken)
  std::vector<TransitionCondition> conditions;  // all must hold
  bool has_exit_time = false;
  float exit_time = 1;    // normalised time of the source at which the transition may start
  float duration = 0.1f;  // seconds of cross-fade
  float offset = 0;       // normalised time at which the destination starts
  bool can_transition_to_self = false;  // any-state transitions only

  AnimatorTransition& when(std::string parameter, ConditionMode mode, float threshold = 0) {
    conditions.push_back({std::move(parameter), mode, threshold});
    return *this;
  }
  AnimatorTransition& when_true(std::string p) { return when(std::move(p), ConditionMode::If); }
  AnimatorTransition& when_false(std::string p) { return when(std::move(p), ConditionMode::IfNot); }
  AnimatorTransition& when_trigger(std::string p) { return when(std::move(p), ConditionMode::If); }
  AnimatorTransition& when_greater(std::string p, float v) {
    return when(std::move(p), ConditionMode::Greater, v);
  }
  AnimatorTransition& when_less(std::string p, float v) {
    return when(std::move(p), ConditionMode::Less, v);
  }
  AnimatorTransition& when_equals(std::string p, int v) {
    return when(std::move(p), ConditionMode::Equals, static_cast<float>(v));
  }
  AnimatorTransition& when_not_equal(std::string p, int v) {
    return when(std::move(p), ConditionMode::NotEqual, static_cast<float>(v));
  }
  AnimatorTransition& exit_at(float normalized_time) {
    has_exit_time = true;
    exit_time = normalized_time;
    return *this;
  }
  AnimatorTransition& blend(float seconds) {
    duration = seconds;
    return *this;
  }
  AnimatorTransition& start_at(float normalized_time) {
    offset = normalized_time;
    return *this;
  }
  AnimatorTransition& to_self(bool allowed = true) {
    can_transition_to_self = allowed;
    return *this;
  }

  // The state names as written, kept until both states exist.
  std::string from_name;
  std::string to_name;
  bool any_state = false;
  bool resolved = false;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = {});
  const std::string& name() const { return name_; }

  // ---- Parameters (a name added twice keeps the first) ------------------------
  void add_float(const std::string& name, float default_value = 0);
  void add_int(const std::string& name, int default_value = 0);
  void add_bool(const std::string& name, bool default_value = false);
  void add_trigger(const std::string& name);

  // ---- States (the first added is the default) ----------------------------------
  AnimatorState& add_state(const std::string& name, std::shared_ptr<const AnimationClip> clip = {});
  AnimatorState& add_blend_state(const std::string& name, const std::string& parameter,
                                 std::vector<BlendTreeChild> children);
  // False (with a logged line) when no state has that name.
  bool set_default_state(std::string_view name);

  // ---- Transitions, tried in the order added; "any state" ones first ------------
  // States may be added after the transitions that name them.
  AnimatorTransition& add_transition(std::string_view from, std::string_view to);
  AnimatorTransition& add_any_state_transition(std::string_view to);

  // ---- Reading --------------------------------------------------------------------
  int find_parameter(std::string_view name) const;  // -1 when absent
  int find_state(std::string_view name) const;      // -1 when absent
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const AnimatorState& state(int index) const { return states_[static_cast<size_t>(index)]; }
  int state_count() const { return static_cast<int>(states_.size()); }
  int default_state() const { return default_state_; }
  const std::deque<AnimatorTransition>& transitions() const { return transitions_; }
  // Indices into transitions(): the any-state ones, then those leaving `state`.
  const std::vector<int>& any_state_transitions() const { return any_; }
  const std::vector<int>& transitions_from(int state) const;
  // Logs, once, each transition whose states were never added.
  void report_unresolved() const;
  // Bumped whenever parameters are added, so cached indices refresh.
  int revision() const { return revision_; }

  // True the first time an event method nobody answered is noted (so it is logged once).
  bool note_unanswered_event(std::string_view method) const {
    return unanswered_.emplace(method).second;
  }

  // Resolves cached parameter indices of a condition or state (logs unknown names once).
  int resolve(const TransitionCondition& c) const;
  void resolve(const AnimatorState& s) const;

 private:
  void add_parameter(const std::string& name, ParameterType type, float value);
  bool try_resolve(AnimatorTransition& t, int index);

  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::map<std::string, int, std::less<>> parameter_index_;
  std::deque<AnimatorState> states_;  // deque: references returned by add_state stay valid
  std::map<std::string, int, std::less<>> state_index_;
  std::deque<AnimatorTransition> transitions_;
  std::vector<int> any_;
  std::vector<std::vector<int>> from_;  // per state
  int default_state_ = -1;
  int revision_ = 0;
  mutable std::set<std::string, std::less<>> unanswered_;
  mutable bool reported_ = false;
};

// Controllers by name, so scene files and templates can name the one a character uses.
void register_animator_controller(const std::string& name,
                                  std::shared_ptr<AnimatorController> controller);
std::shared_ptr<AnimatorController> find_animator_controller(std::string_view name);

}  // namespace engine
