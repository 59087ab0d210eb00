/*
 * Provides a scene built in code that makes the order of the engine's callbacks visible in the
 * log. One behaviour logs what it receives, while another turns its object and spawns a
 * short-lived child carrying the same logger, so creation and destruction during play show up too.
 */
#include "app/TestScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace app {
namespace {

// Logs every lifecycle callback once, then its every-frame calls once a second.
class CallbackLogger : public engine::Behaviour {
  ENGINE_COMPONENT(CallbackLogger)
  void say(const std::string& what) {
    engine::log::info(object().name() + ": " + what + " (frame " +
                      std::to_string(world().time().frame_count) + ")");
  }
  void on_create() override { say("created"); }
  void on_enable() override { say("enabled"); }
  void on_disable() override { say("disabled"); }
  void on_first_frame() override { say("first frame"); }
  void on_frame() override {
    if (world().time().frame_count % 60 == 0) say("every frame");
  }
  void after_frame() override {
    if (world().time().frame_count % 60 == 0) say("after every frame");
  }
  void on_physics_step() override {
    // The counter goes up on every step, but only the step that brings it to 1 is logged.
    if (++steps_ == 1) say("first physics step");
  }
  void on_destroy() override { say("destroyed"); }

 private:
  int steps_ = 0;
};

// Spins its object and, once, spawns and destroys a child to show the order.
class Spinner : public engine::Behaviour {
  ENGINE_COMPONENT(Spinner)
  float degrees_per_second = 90;  // turn rate about the up axis
  void list_fields(engine::FieldList& f) override {
    f.add("degrees_per_second", degrees_per_second);
  }
  void on_frame() override {
    // Scaling by the frame time keeps the turn rate independent of the frame rate: 90 degrees per
    // second at 1/60 s is 1.5 degrees a frame.
    object().rotate({0, degrees_per_second * dt(), 0});
    // Testing for equality makes this happen on a single frame. The child is destroyed after a
    // delay of one second, which leaves its logger time to report frames first.
    if (world().time().frame_count == 30) {
      engine::SceneObject* c = world().create_object("SpawnedChild", &object());
      c->add_component<CallbackLogger>();
      world().destroy(c, 1.0f);
    }
  }
};

}  // namespace

void register_callback_scene(engine::World& world) {
  // Registering only stores the builder; the objects are created when the scene is loaded.
  world.scenes().add_builder(kCallbackScene, [](engine::World& w, engine::Scene&) {
    engine::SceneObject* a = w.create_object("Logger");
    a->set_tag("Logger");
    a->add_component<CallbackLogger>();
    engine::SceneObject* s = w.create_object("Spinner");
    s->add_component<Spinner>();
    s->add_component<CallbackLogger>();
    engine::SceneObject* late = w.create_object("LateStarter");
    // Disabled right after being added, to show which callbacks a switched-off behaviour gets.
    late->add_component<CallbackLogger>()->set_enabled(false);
  });
}

}  // namespace app
