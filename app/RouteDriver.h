#pragma once
// Drives a car the player sits in along a route of street junctions at town
// speed, through the driving panel's buttons exactly as a player's thumbs
// would: it keeps to the right-hand lane, turns from lane to lane, slows for
// the corners, brakes for what is ahead and waits at red lights. The demo
// drives round a block with it; the soak drives loops through the city.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class InputSystem;
class SceneObject;
class World;
}  // namespace engine

namespace game {
class TrafficLights;
}

#include "engine/input/InputSystem.h"

namespace app {

// Signed angle in degrees from `from` to `to` about the up axis (positive: to the right).
float turn_towards(engine::Vec3 from, engine::Vec3 to);
// A press (or release) of an on-screen button, as a thumb makes it.
engine::InputEvent panel_button(const std::string& name, bool down);
// The on-foot stick held at `at` (x side, y forward), as a thumb holds it.
engine::InputEvent joystick_event(engine::Vec2 at);
// A finger touching (or lifting from) the screen at `at`, in pixels.
engine::InputEvent pointer_event(engine::InputEventType type, engine::Vec2 at);

class RouteDriver {
 public:
  static constexpr float kTownSpeed = 35;    // km/h on a straight
  static constexpr float kCornerSpeed = 15;  // km/h in and before a turn
  static constexpr float kLane = 2.5f;       // metres from a street's axis to a lane's middle
  static constexpr float kLookAhead = 15;    // metres ahead on the lane the car steers for
  // Degrees off that point before a steering button is held: about 1 m off the lane's middle,
  // which clears a car parked at the kerb.
  static constexpr float kSteerSlack = 4;

  // Junctions to drive through, from `start` (where the car stands); a loop goes
  // round again after the last one.
  void set_route(std::vector<engine::Vec3> junctions, engine::Vec3 start, bool loop);
  bool has_route() const { return !route_.empty(); }
  // The route's end is reached (never for a loop).
  bool done() const { return !loop_ && next_ >= route_.size(); }
  // Junctions passed so far (a loop counts on).
  int passed() const { return passed_; }

  // This frame's buttons for the car at `kmh`.
  void drive(engine::World& world, engine::InputSystem& input, engine::SceneObject& car, float kmh);
  // Lets go of the gas and the steering and holds the brake.
  void brake(engine::InputSystem& input);
  // Lets go of every button.
  void release(engine::InputSystem& input);

 private:
  size_t count() const { return route_.size(); }
  engine::Vec3 point(size_t i) const { return route_[i % count()]; }
  engine::Vec3 previous(size_t i) const;
  engine::Vec3 leg(size_t i) const;
  bool turns_at(size_t i) const;
  engine::Vec3 lane_point(size_t i) const;
  engine::Vec3 aim(const engine::SceneObject& car, engine::Vec3 to_point) const;
  bool red_light_ahead(engine::World& world, engine::SceneObject& car, float reach);
  bool something_ahead(engine::World& world, engine::SceneObject& car, float kmh, engine::Vec3 way);
  void hold(engine::InputSystem& input, const char* name, bool down, bool& state);

  std::vector<engine::Vec3> route_;
  engine::Vec3 start_{0, 0, 0};
  bool loop_ = false;
  size_t next_ = 0;  // the route point driven to (counts on past the end of a loop)
  int passed_ = 0;
  bool gas_ = false, left_ = false, right_ = false, braking_ = false;
  std::vector<engine::Ref<game::TrafficLights>> lights_;  // the city's light heads
  bool lights_found_ = false;
};

}  // namespace app
