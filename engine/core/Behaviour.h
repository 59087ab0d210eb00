#pragma once
// A piece of game logic on a scene object, with the engine's callbacks.
//
// Rules: a disabled behaviour gets no every-frame, after-frame or physics-step
// calls, but still receives contact, trigger, controller-hit, visibility and
// tap callbacks. on_create runs when its object first enters the world active
// (even if the behaviour is disabled); on_first_frame runs once, at the start
// of the first frame after the behaviour is first enabled and active, so it
// sees every field its creator set. Callbacks on one object run in component
// order.
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

// Defined by the physics facility.
struct Contact;
struct TriggerEvent;
struct ControllerHit;
class Random;

// The constant argument of a method bound by name (buttons, animation and timeline events).
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

class MethodList {
 public:
  using Fn = std::function<void(const MethodArg&)>;
  void add(const std::string& name, std::function<void()> fn);
  void add(const std::string& name, Fn fn);
  const Fn* find(std::string_view name) const;

 private:
  std::map<std::string, Fn, std::less<>> methods_;
};

int arg_int(const MethodArg& a, int fallback = 0);
float arg_float(const MethodArg& a, float fallback = 0);
std::string arg_text(const MethodArg& a);

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o) {}

  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_first_frame() {}
  virtual void on_frame() {}
  virtual void after_frame() {}
  virtual void on_physics_step() {}
  virtual void on_contact_begin(const Contact&) {}
  virtual void on_contact_stay(const Contact&) {}
  virtual void on_contact_end(const Contact&) {}
  virtual void on_trigger_enter(const TriggerEvent&) {}
  virtual void on_trigger_stay(const TriggerEvent&) {}
  virtual void on_trigger_exit(const TriggerEvent&) {}
  virtual void on_controller_hit(const ControllerHit&) {}
  virtual void on_became_visible() {}
  virtual void on_became_invisible() {}
  virtual void on_tap() {}
  virtual void on_destroy() {}

  // Methods callable by name (UI buttons, timeline events, behaviours not built yet).
  virtual void list_methods(MethodList&) {}
  // Calls one; false when this behaviour has none by that name, which is logged
  // once per type and method and counted (CallsByName.h).
  bool invoke(std::string_view method, const MethodArg& arg = {});
  // The same without the report, for callers that ask several behaviours in turn.
  bool try_invoke(std::string_view method, const MethodArg& arg = {});

  // Starts a routine owned by this behaviour (it has already run to its first wait).
  void start_routine(Routine routine);
  void stop_all_routines();

  // Time as seen by the running callback: the step length inside on_physics_step.
  float dt() const;
  const Time& time() const;
  Random& random() const;

  bool created() const { return created_; }
  bool started() const { return started_; }

 private:
  friend class World;
  bool created_ = false;  // on_create has run
  bool started_ = false;  // on_first_frame has run
  bool first_frame_queued_ = false;
  bool was_enabled_live_ = false;        // on_enable delivered and not yet matched by on_disable
  std::shared_ptr<MethodList> methods_;  // built on first invoke
};

}  // namespace engine
