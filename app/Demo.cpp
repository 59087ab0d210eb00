#include "app/Demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/DemoDamage.h"
#include "app/DemoFight.h"
#include "app/DemoProps.h"
#include "app/RouteDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/Player.h"
#include "game/population/AIPepolCity.h"
#include "game/population/CarAiBasic.h"

#if APP_HAS_CONTENT
#include "app/watch/WorldWatch.h"
#endif

namespace app {
namespace {

// The walk and the drive; then the pistol on the pavement ahead, the stance facing the citizen,
// the first and the second shot (the fire button, the muzzle flash, the health bar), and the
// body on the ground as the player walks up to it.
constexpr int kFire = static_cast<int>(DemoFight::kFireFrame);
constexpr int kShotFrames[] = {
    240,   900,   1800,       2700,      3600,       4800,        6600,        8400,
    10200, 11400, kFire - 55, kFire + 1, kFire + 25, kFire + 255, kFire + 605, kDemoFrames - 10};
constexpr uint64_t kWalkEnd = 2400;  // then the pilot heads for the nearest parked car
constexpr float kReached = 2;        // metres of a leg left when the next one is taken
constexpr float kLookAhead = 9;      // metres along the lane ahead of the car that it steers at

engine::InputEvent click(const std::string& button) {
  engine::InputEvent e;
  e.type = engine::InputEventType::ButtonPress;
  e.name = button;
  return e;
}

// Plays the demo through the input layer: walks the streets (the stick
// forward, a turn when a wall comes close, the run button for a stretch),
// then walks to the nearest parked car, taps it, gets in, drives round at
// town speed and stops.
class DemoPilot : public engine::Behaviour {
  ENGINE_COMPONENT(DemoPilot)
  float walked_m = 0;
  float driven_m = 0;
  int cars_in_view = 0;         // traffic cars a camera saw within 120 m, summed over the pictures
  int pedestrians_in_view = 0;  // the same for pedestrians within 60 m
  std::string shots_dir;        // where the pictures go

  void on_frame() override {
    input_ = world().system<engine::InputSystem>();
    engine::SceneObject* player = world().find_with_tag("Player");
    if (!input_ || !player) return;
    player_ = player->get_component<game::Player>();
    track(*player);
    uint64_t f = world().time().frame_count;
    if (std::find(std::begin(kShotFrames), std::end(kShotFrames), f) != std::end(kShotFrames))
      count_traffic_in_view();
    if (f < 240) return;  // the city streams in and the player lands
    switch (phase_) {
      case Phase::Walk:
        walk(*player, f);
        break;
      case Phase::ToCar:
        go_to_car(*player, f);
        break;
      case Phase::Boarding:
        board(f);
        break;
      case Phase::Drive:
        drive(f);
        break;
      case Phase::Crash:
        if (!car_ || !crash_.step(world(), *input_, *car_, f))
          enter(Phase::Fight, f, "the crash is over: getting out");
        break;
      case Phase::Fight:
        if (!fight_.step(world(), *input_, *player, f)) enter(Phase::Done, f, "the fight is over");
        break;
      case Phase::Done:
        break;
    }
  }

 private:
  enum class Phase { Walk, ToCar, Boarding, Drive, Crash, Fight, Done };
  void enter(Phase p, uint64_t f, const char* what) {
    phase_ = p;
    phase_start_ = f;
    engine::log::info(std::string("demo: ") + what + " (frame " + std::to_string(f) + ")");
  }

  void walk(engine::SceneObject& player, uint64_t f) {
    if (f == 240) input_->queue(joystick_event({0, 1}));
    if (f == 1500) {
      input_->queue(panel_button("BtnSpeed", true));
      input_->queue(panel_button("BtnSpeed", false));
    }
    steer_on_foot(player);
    if (f >= kWalkEnd) {
      car_ = nearest_parked_car(player.position());
      if (car_) {
        engine::Vec3 c = car_->position(), me = player.position();
        char where[160];
        std::snprintf(where, sizeof where,
                      "walking to the nearest parked car, %.0f m away (%.0f, %.0f from %.0f, %.0f)",
                      engine::distance(c, me), c.x, c.z, me.x, me.z);
        enter(Phase::ToCar, f, where);
      } else {
        input_->queue(joystick_event({0, 0}));
        enter(Phase::Done, f, "no parked car in the city");
      }
    }
  }

  // What the picture of this frame shows of the living city.
  void count_traffic_in_view() {
    engine::SceneObject* cam = world().main_camera_object();
    if (!cam) return;
    const engine::Vec3 eye = cam->position();
    for (engine::SceneObject* o : world().find_all_with_tag("CarAI"))
      if (auto* ai = o->get_component_in_children<game::CarAiBasic>();
          ai && ai->visible && engine::distance(o->position(), eye) < 120)
        ++cars_in_view;
    for (engine::SceneObject* o : world().find_all_with_tag("Pepol_AI"))
      if (auto* pep = o->get_component<game::AIPepolCity>();
          pep && pep->Visible && !pep->CarDrivering && engine::distance(o->position(), eye) < 60)
        ++pedestrians_in_view;
  }

  engine::SceneObject* nearest_parked_car(engine::Vec3 at) {
    engine::SceneObject* best = nullptr;
    for (engine::SceneObject* c : world().find_all_with_tag("Car"))
      if (!best || engine::distance(c->position(), at) < engine::distance(best->position(), at))
        best = c;
    return best;
  }

  // Walks towards the car's left side, steering the stick at it.
  void go_to_car(engine::SceneObject& player, uint64_t f) {
    if (!car_ || f - phase_start_ > 2400) return give_up(f, "the car is out of reach");
    engine::Vec3 spot = car_->position() - car_->right() * 3.0f;
    engine::Vec3 to = spot - player.position();
    to.y = 0;
    if (glm::length(to) < 1.5f) {
      input_->queue(joystick_event({0, 0}));
      enter(Phase::Boarding, f, "at the car: tapping it");
      return;
    }
    engine::Vec2 stick = stick_towards(world(), player, spot);
    if (glm::length(stick - last_stick_) > 0.05f) {
      input_->queue(joystick_event(stick));
      last_stick_ = stick;
    }
  }

  // Taps the car on the screen, accepts, and waits until seated.
  void board(uint64_t f) {
    uint64_t t = f - phase_start_;
    if (t == 30) tap_car();
    if (t == 35) input_->queue(click("SetAcceptEnterCarBtn"));
    if (t == 36) {
      engine::InputEvent up = click("SetAcceptEnterCarBtn");
      up.type = engine::InputEventType::ButtonRelease;
      input_->queue(up);
    }
    if (player_ && player_->drivering && player_->endingEnterCar) {
      enter(Phase::Drive, f, "seated: driving");

    } else if (t > 1200) {
      give_up(f, "the car could not be boarded");
    }
  }

  void tap_car() {
    engine::SceneObject* rig = world().find_with_tag("Cam");
    auto* cam = rig ? rig->get_component<game::FreeCameraPlayer>() : nullptr;
    if (!cam || !cam->Cm || !car_) return;
    engine::Vec3 px = cam->Cm->world_to_screen_point(car_->position() + engine::Vec3(0, 0.9f, 0));
    input_->queue(pointer_event(engine::InputEventType::PointerDown, {px.x, px.y}));
    input_->queue(pointer_event(engine::InputEventType::PointerUp, {px.x, px.y}));
  }

  // Town speed round the block the car stands beside: from junction to junction of
  // the street grid (120 m apart).
  void plan_loop(engine::Vec3 at, engine::Vec3 heading) {
    constexpr float kPitch = 120;  // metres between street axes
    auto snap = [&](float v) { return std::round(v / kPitch) * kPitch; };
    // The junction ahead, then round the block on the side away from the city's edge.
    engine::Vec3 j(snap(at.x + heading.x * kPitch * 0.5f), 0,
                   snap(at.z + heading.z * kPitch * 0.5f));
    float side = j.z + kPitch <= 480 ? kPitch : -kPitch;
    float back = j.x + kPitch <= 480 ? kPitch : -kPitch;
    // Back where it started, on the axis of its street: the driver keeps to the lane beside
    // an axis, and the car stood at the kerb, where lamp posts would stop it short.
    engine::Vec3 end = at;
    if (std::fabs(heading.x) > std::fabs(heading.z))
      end.z = snap(at.z);
    else
      end.x = snap(at.x);
    driver_.set_route({j, j + engine::Vec3(0, 0, side), j + engine::Vec3(back, 0, side),
                       j + engine::Vec3(back, 0, 0), end},
                      at, false);
    char b[256];
    std::snprintf(b, sizeof b, "demo: driving round the block from %.0f, %.0f through %.0f, %.0f",
                  at.x, at.z, j.x, j.z);
    engine::log::info(b);
  }

  void drive(uint64_t f) {
    uint64_t t = f - phase_start_;
    engine::SceneObject* car = car_;  // the car the player boarded
    auto* body = car ? car->get_component_in_children<engine::RigidBody>() : nullptr;
    if (!car || !body) return give_up(f, "the car has no body");
    if (!driver_.has_route()) plan_loop(car->position(), car->forward());
    float kmh = glm::length(body->velocity()) * 3.6f;
    props_.step(world(), *car, kmh, f, shots_dir);
    if (!driver_.done() && t < 6000) {
      driver_.drive(world(), *input_, *car, kmh);
    } else if (!stopping_) {
      driver_.brake(*input_);
      stopping_ = true;
    } else if (kmh < 0.5f || t > 7200) {
      driver_.release(*input_);
      enter(Phase::Crash, f, "parked: now into the side of the street");
    }
  }

  void give_up(uint64_t f, const char* why) {
    input_->queue(joystick_event({0, 0}));
    enter(Phase::Done, f, why);
  }

  void track(engine::SceneObject& player) {
    engine::Vec3 p = player.position();
    if (has_last_) {
      engine::Vec3 d = p - last_;
      d.y = 0;
      float step = glm::length(d);
      if (step < 5) {  // a teleport or a scene change is not walking
        if (player_ && player_->drivering)
          driven_m += step;
        else
          walked_m += step;
      }
    }
    last_ = p;
    has_last_ = true;
  }

  // A wall within a few metres ahead: hold the stick to the right until clear.
  void steer_on_foot(engine::SceneObject& player) {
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
      input_->queue(joystick_event(turning_ ? engine::Vec2(1, 0.3f) : engine::Vec2(0, 1)));
    }
  }

  engine::InputSystem* input_ = nullptr;
  game::Player* player_ = nullptr;
  engine::SceneObject* car_ = nullptr;
  Phase phase_ = Phase::Walk;
  uint64_t phase_start_ = 0;
  engine::Vec2 last_stick_{0, 1};
  engine::Vec3 last_{0, 0, 0};
  bool has_last_ = false;
  bool turning_ = false;
  RouteDriver driver_;     // round the block, once seated
  bool stopping_ = false;  // the drive is over: braking to a stop
  DemoFight fight_;        // once the crash is over
  DemoProps props_;        // a bin knocked flying on the drive
 public:
  DemoDamage crash_;  // once parked
};

// A body lies on the ground: a figure (it has hips) in the bodies' layer that is no living
// pedestrian any more. A pedestrian knocked down but alive lies in that layer too.
int bodies_lying(engine::World& world) {
  constexpr int kBodiesLayer = 27;
  int n = 0;
  for (engine::SceneObject* o : world.objects()) {
    if (!o || o->parent() || o->destroying() || !o->active_self() || o->layer() != kBodiesLayer ||
        !o->find_descendant("Hips"))
      continue;
    auto* pep = o->get_component<game::AIPepolCity>();
    if (!pep || pep->Health <= 0) ++n;
  }
  return n;
}

}  // namespace

std::string DemoSummary::line() const {
  char buf[420];
  std::snprintf(buf, sizeof buf,
                "demo: walked %.1f m, drove %.1f m, %d frames, median frame %.3f ms, %d "
                "screenshots; in view at the pictures: %d traffic cars, %d pedestrians; shots "
                "%d, hits %d, bodies %d, cars damaged %d, props broken %d",
                walked_m, driven_m, frames, median_frame_ms, screenshots, cars_in_view,
                pedestrians_in_view, shots, hits, bodies, cars_damaged, props_broken);
  return watch.empty() ? std::string(buf) : std::string(buf) + "; watch: " + watch;
}

void start_demo(engine::World& world, const std::string& shots_dir) {
  std::error_code ec;
  std::filesystem::create_directories(shots_dir, ec);
  if (ec) engine::log::error("demo: cannot make the screenshot folder " + shots_dir);
  engine::SceneObject* pilot = world.create_object("DemoPilot");
  world.keep_across_loads(pilot);
  auto* demo_pilot = pilot->add_component<DemoPilot>();
  demo_pilot->shots_dir = shots_dir;
  demo_pilot->crash_.set_picture(shots_dir + "/demo-crash.png");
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

namespace {

bool render_ok(engine::World& world) {
  auto* render = world.system<engine::RenderSystem>();
  return render && render->gl_available();
}

}  // namespace

DemoSummary finish_demo(engine::World& world, double median_frame_ms) {
  DemoSummary s;
  s.frames = static_cast<int>(world.time().frame_count);
  s.median_frame_ms = median_frame_ms;
  for (engine::SceneObject* o : world.objects())
    if (auto* p = o ? o->get_component<DemoPilot>() : nullptr) {
      s.walked_m = p->walked_m;
      s.driven_m = p->driven_m;
      s.cars_in_view = p->cars_in_view;
      s.pedestrians_in_view = p->pedestrians_in_view;
      if (p->crash_.picture_taken() && render_ok(world)) ++s.screenshots;
    }
  s.shots = static_cast<int>(world.metrics().get("weapons.shots"));
  s.hits = static_cast<int>(world.metrics().get("weapons.hits"));
  s.bodies = bodies_lying(world);
  s.props_broken = static_cast<int>(world.metrics().get("props_broken"));
  s.cars_damaged = cars_damaged(world);
  auto* render = world.system<engine::RenderSystem>();
  if (render && render->gl_available())
    for (int f : kShotFrames)
      if (f <= s.frames) ++s.screenshots;
#if APP_HAS_CONTENT
  if (auto* watch = world.system<WorldWatch>()) {
    watch->finish(world);
    s.watch = watch->summary();
  }
#endif
  return s;
}

}  // namespace app
