/*
 * Builds a state machine by name and stores it by index: parameters, states and transitions sit in
 * lists that only grow, with maps from name to position beside them. Adding a state or a
 * transition tries to tie transitions to state indices, so the two can be added in any order.
 * Reading goes through those indices and the lists of transitions kept per state. Adding a
 * parameter raises a revision number, which tells the indices cached inside conditions and states
 * to look themselves up again. A registry at the end shares finished controllers by name.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

void AnimatorController::add_parameter(const std::string& name, ParameterType type, float value) {
  if (parameter_index_.count(name)) {
    log::warn("animator controller '" + name_ + "': parameter '" + name +
              "' added twice; the first one stays");
    return;
  }
  // The size before the push is the new parameter's index. Parameters are never removed or
  // reordered, so an index stays right once given.
  parameter_index_[name] = static_cast<int>(parameters_.size());
  parameters_.push_back({name, type, value});
  // Makes indices cached by resolve() stale, so a name that was missing before can be found now.
  ++revision_;
}

void AnimatorController::add_float(const std::string& name, float v) {
  add_parameter(name, ParameterType::Float, v);
}
void AnimatorController::add_int(const std::string& name, int v) {
  // Floats hold whole numbers exactly only up to 16777216; 16777217 would be stored as 16777216.
  add_parameter(name, ParameterType::Int, static_cast<float>(v));
}
void AnimatorController::add_bool(const std::string& name, bool v) {
  add_parameter(name, ParameterType::Bool, v ? 1.0f : 0.0f);
}
void AnimatorController::add_trigger(const std::string& name) {
  add_parameter(name, ParameterType::Trigger, 0);
}

AnimatorState& AnimatorController::add_state(const std::string& name,
                                             std::shared_ptr<const AnimationClip> clip) {
  if (auto it = state_index_.find(name); it != state_index_.end()) {
    log::warn("animator controller '" + name_ + "': state '" + name +
              "' added twice; the first one stays");
    return states_[static_cast<size_t>(it->second)];
  }
  int index = static_cast<int>(states_.size());
  state_index_[name] = index;
  AnimatorState& s = states_.emplace_back();
  s.name = name;
  // Must read the clip before the next line moves it away. With no clip, as for blend states, the
  // state loops.
  s.loop = clip ? clip->loop() : true;
  s.clip = std::move(clip);
  // Keeps from_ the same length as states_. It has to come before the retry loop below, since
  // try_resolve() writes to from_ at the new index.
  from_.emplace_back();
  if (default_state_ < 0) default_state_ = index;
  // Transitions written before this state existed can now be taken.
  for (size_t i = 0; i < transitions_.size(); ++i)
    if (!transitions_[i].resolved) try_resolve(transitions_[i], static_cast<int>(i));
  return s;
}

AnimatorState& AnimatorController::add_blend_state(const std::string& name,
                                                   const std::string& parameter,
                                                   std::vector<BlendTreeChild> children) {
  AnimatorState& s = add_state(name);
  // Children without a clip are dropped; if none is left, is_blend() is false. The stable sort
  // keeps children with equal thresholds in the order given.
  std::erase_if(children, [](const BlendTreeChild& c) { return !c.clip; });
  std::stable_sort(
      children.begin(), children.end(),
      [](const BlendTreeChild& a, const BlendTreeChild& b) { return a.threshold < b.threshold; });
  s.blend_parameter = parameter;
  s.blend_children = std::move(children);
  return s;
}

bool AnimatorController::set_default_state(std::string_view name) {
  int i = find_state(name);
  if (i < 0) {
    log::warn("animator controller '" + name_ + "': no state '" + std::string(name) +
              "' to start in");
    return false;
  }
  default_state_ = i;
  return true;
}

// Changes nothing until both ends are found, so a failed try can be repeated after later
// add_state() calls. An any-state transition needs only its destination and keeps from at -1.
bool AnimatorController::try_resolve(AnimatorTransition& t, int index) {
  if (t.resolved) return true;
  int f = t.any_state ? -1 : find_state(t.from_name);
  int to = find_state(t.to_name);
  if ((!t.any_state && f < 0) || to < 0) return false;
  t.from = f;
  t.to = to;
  t.resolved = true;
  if (t.any_state) {
    any_.push_back(index);
    std::sort(any_.begin(), any_.end());  // keep the order they were added in
  } else {
    auto& list = from_[static_cast<size_t>(f)];
    list.push_back(index);
    // Transitions may resolve out of order. If 0 goes A to B and 1 goes A to C, adding A, C, then
    // B gives {1}, then {1, 0}, sorted to {0, 1}.
    std::sort(list.begin(), list.end());
  }
  return true;
}

AnimatorTransition& AnimatorController::add_transition(std::string_view from, std::string_view to) {
  AnimatorTransition& tr = transitions_.emplace_back();
  tr.from_name = from;
  tr.to_name = to;
  try_resolve(tr, static_cast<int>(transitions_.size()) - 1);
  return tr;
}

AnimatorTransition& AnimatorController::add_any_state_transition(std::string_view to) {
  AnimatorTransition& tr = transitions_.emplace_back();
  tr.any_state = true;
  tr.to_name = to;
  try_resolve(tr, static_cast<int>(transitions_.size()) - 1);
  return tr;
}

void AnimatorController::report_unresolved() const {
  if (reported_) return;
  // Set even when nothing is unresolved, so the first call should come after building is done.
  reported_ = true;
  for (const AnimatorTransition& t : transitions_)
    if (!t.resolved)
      log::warn("animator controller '" + name_ + "': transition '" +
                (t.any_state ? std::string("any state") : t.from_name) + "' -> '" + t.to_name +
                "' names a missing state; it is never taken");
}

int AnimatorController::find_parameter(std::string_view name) const {
  auto it = parameter_index_.find(name);
  return it == parameter_index_.end() ? -1 : it->second;
}

int AnimatorController::find_state(std::string_view name) const {
  auto it = state_index_.find(name);
  return it == state_index_.end() ? -1 : it->second;
}

const std::vector<int>& AnimatorController::transitions_from(int state) const {
  // Gives a reference that outlives the call when the index is out of range, such as -1 for no
  // state.
  static const std::vector<int> none;
  if (state < 0 || state >= static_cast<int>(from_.size())) return none;
  return from_[static_cast<size_t>(state)];
}

int AnimatorController::resolve(const TransitionCondition& c) const {
  // The cached revision starts at -1 and revision_ at 0, so the first call looks the name up. An
  // index cached at revision 3 is reused until another parameter makes it 4.
  if (c.resolved_revision != revision_) {
    c.index = find_parameter(c.parameter);
    // A negative cached revision marks the first lookup, so later refreshes don't log again. It
    // must be tested before the assignment below.
    if (c.index < 0 && c.resolved_revision < 0)
      log::warn("animator controller '" + name_ + "': a transition tests unknown parameter '" +
                c.parameter + "'; that condition never holds");
    c.resolved_revision = revision_;
  }
  return c.index;
}

void AnimatorController::resolve(const AnimatorState& s) const {
  if (s.resolved_revision == revision_) return;
  bool first = s.resolved_revision < 0;
  s.blend_index = s.is_blend() ? find_parameter(s.blend_parameter) : -1;
  s.speed_index = s.speed_parameter.empty() ? -1 : find_parameter(s.speed_parameter);
  if (first && s.is_blend() && s.blend_index < 0)
    log::warn("animator controller '" + name_ + "': state '" + s.name +
              "' blends by unknown parameter '" + s.blend_parameter + "'");
  if (first && !s.speed_parameter.empty() && s.speed_index < 0)
    log::warn("animator controller '" + name_ + "': state '" + s.name +
              "' takes its speed from unknown parameter '" + s.speed_parameter + "'");
  s.resolved_revision = revision_;
}

namespace {
std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>>& controller_registry() {
  // Built on the first call, so controllers can be registered even while other globals are being
  // initialised.
  static std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> map;
  return map;
}
}  // namespace

void register_animator_controller(const std::string& name,
                                  std::shared_ptr<AnimatorController> controller) {
  // A name registered again gets the new controller; holders of the old pointer keep the old one
  // alive.
  controller_registry()[name] = std::move(controller);
}

std::shared_ptr<AnimatorController> find_animator_controller(std::string_view name) {
  auto& map = controller_registry();
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

}  // namespace engine
