#include "app/Demo.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "game/player/Player.h"

namespace app {
namespace {

constexpr int kShotFrames[] = {240, 900, 1800, 2700, 3600};

engine::InputEvent joystick(engine::Vec2 at) {
  engine::InputEvent e;
  e.type = engine::InputEventType::Joystick;
  e.name = "MoveJoy";
  e.position = at;
  return e;
}

engine::InputEvent click(const std::string& button) {
  engine::InputEvent e;
  e.type = engine::InputEventType::ButtonPress;
  e.name = button;
  return e;
}

// Walks the player along the streets: the stick forward, a turn to the
// right whenever a wall comes close ahead, and the run button for a stretch.
class DemoPilot : public engine::Behaviour {
  ENGINE_COMPONENT(DemoPilot)
  float walked_m = 0;
  float driven_m = 0;

  void on_frame() override {
    auto* input = world().system<engine::InputSystem>();
    engine::SceneObject* player = world().find_with_tag("Player");
    if (!input || !player) return;
    track(*player);
    uint64_t f = world().time().frame_count;
    if (f < 240) return;  // the city streams in and the player lands
    if (f == 240) input->queue(joystick({0, 1}));
    if (f == 1500 || f == 2700) {
      input->queue(click("BtnSpeed"));
      engine::InputEvent up = click("BtnSpeed");
      up.type = engine::InputEventType::ButtonRelease;
      input->queue(up);
    }
    steer(*input, *player);
  }

 private:
  void track(engine::SceneObject& player) {
    engine::Vec3 p = player.position();
    if (has_last_) {
      engine::Vec3 d = p - last_;
      d.y = 0;
      float step = glm::length(d);
      if (step < 5) {  // a teleport or a scene change is not walking
        auto* pl = player.get_component<game::Player>();
        if (pl && pl->drivering)
          driven_m += step;
        else
          walked_m += step;
      }
    }
    last_ = p;
    has_last_ = true;
  }

  // A wall within a few metres ahead: hold the stick to the right until clear.
  void steer(engine::InputSystem& input, engine::SceneObject& player) {
    auto* physics = world().system<engine::PhysicsWorld>();
    if (!physics) return;
    engine::Vec3 from = player.position() + engine::Vec3(0, 1.0f, 0);
    engine::Vec3 ahead = player.forward();
    ahead.y = 0;
    if (glm::length(ahead) < 1e-3f) return;
    ahead = glm::normalize(ahead);
    bool blocked = physics->raycast(from, ahead, 4.0f).has_value();
    if (blocked != turning_) {
      turning_ = blocked;
      input.queue(joystick(turning_ ? engine::Vec2(1, 0.3f) : engine::Vec2(0, 1)));
    }
  }

  engine::Vec3 last_{0, 0, 0};
  bool has_last_ = false;
  bool turning_ = false;
};

}  // namespace

std::string DemoSummary::line() const {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "demo: walked %.1f m, drove %.1f m, %d frames, median frame %.3f ms, %d "
                "screenshots",
                walked_m, driven_m, frames, median_frame_ms, screenshots);
  return buf;
}

void start_demo(engine::World& world, const std::string& shots_dir) {
  std::error_code ec;
  std::filesystem::create_directories(shots_dir, ec);
  if (ec) engine::log::error("demo: cannot make the screenshot folder " + shots_dir);
  engine::SceneObject* pilot = world.create_object("DemoPilot");
  world.keep_across_loads(pilot);
  pilot->add_component<DemoPilot>();
  auto* render = world.system<engine::RenderSystem>();
  if (!render || !render->gl_available()) {
    engine::log::warn("demo: no GL context, so no screenshots");
    return;
  }
  for (int f : kShotFrames) {
    char name[64];
    std::snprintf(name, sizeof name, "/demo-%05d.png", f);
    render->request_screenshot(shots_dir + name, static_cast<uint64_t>(f));
  }
  engine::log::info("demo: screenshots go to " + shots_dir);
}

DemoSummary finish_demo(engine::World& world, double median_frame_ms) {
  DemoSummary s;
  s.frames = static_cast<int>(world.time().frame_count);
  s.median_frame_ms = median_frame_ms;
  for (engine::SceneObject* o : world.objects())
    if (auto* p = o ? o->get_component<DemoPilot>() : nullptr) {
      s.walked_m = p->walked_m;
      s.driven_m = p->driven_m;
    }
  auto* render = world.system<engine::RenderSystem>();
  if (render && render->gl_available())
    for (int f : kShotFrames)
      if (f <= s.frames) ++s.screenshots;
  return s;
}

}  // namespace app
