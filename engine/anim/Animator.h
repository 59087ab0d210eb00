#pragma once
// Plays an AnimatorController on a character: holds the parameter values and
// the running state, poses the Skeleton on the same object each frame and
// moves the character by the clips' root motion.
//
// Rules the game can rely on:
// - Setting or reading a parameter the controller lacks does nothing (reads give 0).
// - During a cross-fade, current_state() is the state being left, until the
//   fade ends; next_state() is the one being entered. Tags and names follow the same rule.
// - A fade runs to its end before any other transition is considered.
// - "Any state" transitions are tried before those of the current state, each
//   list in the order added; the first whose conditions hold is taken.
// - normalized_time counts passes: 0..1 over the first, and keeps rising
//   (1.5 is half way through the second pass of a loop; a held one-shot passes 1).
// - Triggers stay set until a transition that tests them is taken.
// - The pose is written once a frame, in the animation phase, before the
//   after-frame callbacks; bone rotations written there stay until the next frame.
// - Disabled, the animator leaves the pose and the parameters as they are.
//   When its object is deactivated, it starts again from the default state
//   when next active.
// - Root motion moves the character through its CharacterController when that
//   is enabled, else by transform (in world space, also while parented).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanBone.h"
#include "engine/anim/Pose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;
class Skeleton;

// What a layer is playing. An empty info (no controller) matches no name or tag.
struct AnimatorStateInfo {
  const AnimatorState* state = nullptr;
  float normalized_time = 0;  // passes through the state (see Animator)
  float length = 0;           // seconds of one pass at the state's speed

  bool valid() const { return state != nullptr; }
  bool is_name(std::string_view name) const { return state && state->name == name; }
  bool has_tag(std::string_view tag) const;
  std::string_view name() const { return state ? std::string_view(state->name) : ""; }
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)

  Animator() = default;
  // Copies settings and the controller, never the running state.
  Animator(const Animator& other);
  ~Animator() override;

  // Takes a controller (or none); starts it from its default state with default parameters.
  void set_controller(std::shared_ptr<AnimatorController> controller);
  const std::shared_ptr<AnimatorController>& controller() const { return controller_; }

  bool apply_root_motion = true;  // the clips' travel moves the character
  float speed = 1;                // playback multiplier for every state
  // A controller registered by name (scene files); used when none is set in code.
  std::string controller_name;

  // ---- Parameters -------------------------------------------------------------
  // A non-finite value is refused and the parameter keeps its last one.
  void set_float(std::string_view name, float value);
  // Moves the value toward `target` like a critically damped spring with a
  // velocity kept per parameter; `damp_time` seconds is the spring's smooth
  // time (about 60% of the gap closes in that time), `dt` the seconds elapsed.
  void set_float(std::string_view name, float target, float damp_time, float dt);
  void set_int(std::string_view name, int value);
  void set_bool(std::string_view name, bool value);
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  float get_float(std::string_view name) const;
  int get_int(std::string_view name) const;
  bool get_bool(std::string_view name) const;
  bool has_parameter(std::string_view name) const;

  // ---- States (layer 0 is the only layer; others read as empty) ----------------
  AnimatorStateInfo current_state(int layer = 0) const;
  AnimatorStateInfo next_state(int layer = 0) const;
  bool is_in_transition(int layer = 0) const;
  // Jumps straight into a state (no fade); false when it does not exist.
  bool play(std::string_view state, float normalized_time = 0);

  // ---- Bones --------------------------------------------------------------------
  SceneObject* humanoid_bone(HumanBone bone) const;
  Skeleton* skeleton() const;
  // The pose written last frame (relative to the rest pose).
  const Pose& pose() const { return pose_; }
  // Root travel of the last evaluation, in the character's own space.
  const RootDelta& last_root_delta() const { return last_root_; }

  // Advances by dt seconds: state machine, pose, root motion, then events.
  // The animation system calls this once a frame for every live animator.
  void evaluate(float dt);

  void list_fields(FieldList& fields) override;

 protected:
  void on_attach() override;
  void on_live_changed(bool live) override;

 private:
  struct Playback {
    int state = -1;
    float time = 0;       // normalised, unwrapped
    float prev_time = 0;  // at the previous evaluation
    bool fresh = true;    // not yet advanced: events at its very start are due
  };
  void ensure_started();
  void sync_values();
  void reset_runtime();
  int param(std::string_view name) const;
  float param_value(int index) const;
  bool conditions_hold(const AnimatorTransition& t) const;
  bool exit_time_reached(const AnimatorTransition& t, const Playback& p) const;
  void start_transition(const AnimatorTransition& t);
  void enter(Playback& p, int state, float normalized_time) const;
  float state_length(const AnimatorState& s) const;
  float state_rate(const AnimatorState& s) const;  // playback multiplier with parameters
  void advance(Playback& p, float dt) const;
  void choose_transition();
  void sample(const Playback& p, Pose& out, RootDelta* root, float root_weight) const;
  // A one-dimensional blend weighs at most two neighbouring clips.
  struct BlendPick {
    int a = -1, b = -1;  // child indices, -1 for none
    float wa = 0, wb = 0;
  };
  BlendPick blend_weights(const AnimatorState& s) const;
  void collect_events(const Playback& p);
  void write_pose();
  void move_by_root(const RootDelta& d);

  std::shared_ptr<AnimatorController> controller_;
  Ref<Skeleton> skeleton_;

  // Running state (never copied).
  std::vector<float> values_;      // one per parameter; ints and bools as whole numbers
  std::vector<float> velocities_;  // damped-float velocities per parameter
  Playback current_;
  Playback next_;
  bool transitioning_ = false;
  float fade_elapsed_ = 0;   // seconds
  float fade_duration_ = 0;  // seconds
  bool started_ = false;
  Pose pose_;
  RootDelta last_root_;
  std::vector<AnimationEvent> events_;  // passed this frame, fired after the pose is written
};

}  // namespace engine
