#pragma once
// A facility that takes part in the frame (physics, animation, rendering,
// input, audio...). The world calls each hook at its place in the frame, in
// the order the systems were added.
namespace engine {

class World;

class System {
 public:
  virtual ~System() = default;
  virtual const char* name() const = 0;
  // 1. Platform events become input; the UI takes pointer events first.
  virtual void begin_frame(World&) {}
  // 4. Once per physics step, after the behaviours' physics-step callbacks.
  virtual void physics_step(World&, float /*step_seconds*/) {}
  // 6. After the every-frame callbacks and routines.
  virtual void animate(World&, float /*dt*/) {}
  // 8. After the after-frame callbacks.
  virtual void visibility(World&) {}
  // 9. Drawing and the UI.
  virtual void render(World&) {}
  // 10. After the frame's destructions.
  virtual void end_frame(World&) {}
  // Before a scene load takes effect and before quitting: make stored state durable.
  virtual void before_scene_load(World&) {}
  virtual void before_quit(World&) {}
  // The phone is about to put the game in the background (it may never come back).
  virtual void before_pause(World&) {}
};

}  // namespace engine
