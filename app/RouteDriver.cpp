#include "app/RouteDriver.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/population/TrafficLights.h"

namespace app {
namespace {

engine::Vec3 flat(engine::Vec3 v) {
  v.y = 0;
  return v;
}

}  // namespace

float turn_towards(engine::Vec3 from, engine::Vec3 to) {
  from.y = to.y = 0;
  if (glm::length(from) < 1e-4f || glm::length(to) < 1e-4f) return 0;
  float a = engine::angle(from, to);
  return glm::cross(from, to).y < 0 ? -a : a;
}

engine::InputEvent joystick_event(engine::Vec2 at) {
  engine::InputEvent e;
  e.type = engine::InputEventType::Joystick;
  e.name = "MoveJoy";
  e.position = at;
  return e;
}

engine::InputEvent pointer_event(engine::InputEventType type, engine::Vec2 at) {
  engine::InputEvent e;
  e.type = type;
  e.pointer = 1;
  e.position = at;
  return e;
}

engine::InputEvent panel_button(const std::string& name, bool down) {
  engine::InputEvent e;
  e.type = down ? engine::InputEventType::ButtonPress : engine::InputEventType::ButtonRelease;
  e.name = name;
  return e;
}

void RouteDriver::set_route(std::vector<engine::Vec3> junctions, engine::Vec3 start, bool loop) {
  route_ = std::move(junctions);
  start_ = start;
  loop_ = loop && route_.size() > 1;
  next_ = 0;
  passed_ = 0;
}

void RouteDriver::drive(engine::World& world, engine::InputSystem& input, engine::SceneObject& car,
                        float kmh) {
  if (route_.empty() || done()) return brake(input);
  engine::Vec3 to = flat(lane_point(next_) - car.position());
  if (glm::length(to) < 7) {
    ++next_;
    ++passed_;
    if (!done()) to = flat(lane_point(next_) - car.position());
  }
  const engine::Vec3 way = aim(car, to);
  const float a = turn_towards(car.forward(), way);
  hold(input, "BtnRight", a > kSteerSlack, right_);
  hold(input, "BtnLeft", a < -kSteerSlack, left_);
  // Slow for the corners, and before them.
  const bool corner_near = !done() && turns_at(next_) && glm::length(to) < 30;
  const float limit = std::fabs(a) > 25 || corner_near ? kCornerSpeed : kTownSpeed;
  const bool blocked = something_ahead(world, car, kmh, way);
  hold(input, "BtnGas", kmh < limit && !blocked, gas_);
  hold(input, "BtnBrake", blocked && kmh > 1, braking_);
}

void RouteDriver::brake(engine::InputSystem& input) {
  hold(input, "BtnGas", false, gas_);
  hold(input, "BtnRight", false, right_);
  hold(input, "BtnLeft", false, left_);
  hold(input, "BtnBrake", true, braking_);
}

void RouteDriver::release(engine::InputSystem& input) {
  brake(input);
  hold(input, "BtnBrake", false, braking_);
}

// Where to steer for on the way to the next route point: a point a little ahead on the lane
// of the leg, so that the car keeps to its lane on a long straight; the route point itself
// once it is that near.
engine::Vec3 RouteDriver::aim(const engine::SceneObject& car, engine::Vec3 to_point) const {
  const engine::Vec3 dir = leg(next_);
  if (glm::length(dir) < 0.5f) return to_point;
  const float ahead = -glm::dot(to_point, dir);  // negative: metres short of the route point
  if (ahead + kLookAhead >= 0) return to_point;
  // On the lane line through the route point, kLookAhead metres beyond the car.
  const engine::Vec3 lane_end = car.position() + to_point;
  const engine::Vec3 off_turn =
      turns_at(next_) ? glm::cross(leg(next_ + 1), engine::Vec3(0, 1, 0)) * kLane : engine::Vec3(0);
  return flat(lane_end + off_turn + dir * (ahead + kLookAhead) - car.position());
}

engine::Vec3 RouteDriver::previous(size_t i) const {
  return i == 0 ? start_ : point(i - 1);
}

// Where leg i (from the previous route point, or the start, to point i) runs: along the
// street it follows, and the city's streets run north-south or east-west.
engine::Vec3 RouteDriver::leg(size_t i) const {
  const engine::Vec3 d = flat(point(i) - previous(i));
  if (glm::length(d) < 1) return engine::Vec3(0);
  return std::fabs(d.x) > std::fabs(d.z) ? engine::Vec3(d.x > 0 ? 1 : -1, 0, 0)
                                         : engine::Vec3(0, 0, d.z > 0 ? 1 : -1);
}

bool RouteDriver::turns_at(size_t i) const {
  return (loop_ || i + 1 < count()) && glm::dot(leg(i), leg(i + 1)) < 0.9f;
}

// Route point i on the right-hand lane, as traffic drives: off the axis of the leg that
// leads to it and, at a turn, of the leg that leaves it (where the two lanes cross).
engine::Vec3 RouteDriver::lane_point(size_t i) const {
  const engine::Vec3 up(0, 1, 0);
  engine::Vec3 p = point(i);
  if (engine::Vec3 in = leg(i); glm::length(in) > 0) p -= glm::cross(in, up) * kLane;
  if (turns_at(i)) p -= glm::cross(leg(i + 1), up) * kLane;
  return p;
}

// A light head on this lane, facing the way the car goes, showing red within `reach` metres of
// the car's front: the car stops at its line as traffic does.
bool RouteDriver::red_light_ahead(engine::World& world, engine::SceneObject& car, float reach) {
  if (!lights_found_) {
    for (auto* l : world.find_components<game::TrafficLights>()) lights_.emplace_back(l);
    lights_found_ = true;
  }
  const engine::Vec3 dir = car.forward();
  for (const auto& ref : lights_) {
    game::TrafficLights* l = ref.get();
    if (!l || l->ConditionGreen || !l->enabled()) continue;
    engine::SceneObject& head = l->object();
    const engine::Vec3 to = flat(head.position() - car.position());
    const float along = glm::dot(to, dir);
    const float across = glm::length(to - dir * along);
    if (glm::dot(head.forward(), dir) > 0.7f && along > 2 && along < reach + 2.5f && across < 4)
      return true;
  }
  return false;
}

// A car, a pedestrian or the like within braking distance on the way the car is steered
// (`way`): in a corner, not what the bonnet points at across the other lane.
bool RouteDriver::something_ahead(engine::World& world, engine::SceneObject& car, float kmh,
                                  engine::Vec3 way) {
  auto* physics = world.system<engine::PhysicsWorld>();
  if (!physics) return false;
  way.y = 0;
  const engine::Vec3 dir = glm::length(way) > 1e-3f ? glm::normalize(way) : car.forward();
  const engine::Vec3 from = car.position() + engine::Vec3(0, 1.0f, 0) + dir * 2.8f;
  const float reach = 6 + kmh * 0.35f;
  if (red_light_ahead(world, car, reach + 3)) return true;
  auto hit = physics->sphere_cast(from, 0.7f, dir, reach);
  if (!hit || !hit->object || hit->object->root() == car.root()) return false;
  const engine::SceneObject* root = hit->object->root();
  return hit->body || root->compare_tag("Pepol_AI") || root->compare_tag("CarAI");
}

// Presses or releases a panel button when its wanted state changes.
void RouteDriver::hold(engine::InputSystem& input, const char* name, bool down, bool& state) {
  if (down == state) return;
  input.queue(panel_button(name, down));
  state = down;
}

}  // namespace app
