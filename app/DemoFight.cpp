#include "app/DemoFight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/RouteDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/player/FreeCameraPlayer.h"
#include "game/player/Player.h"
#include "game/player/PlayerHelp.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/weapons/WeaponPickupSpot.h"
#include "game/weapons/WeaponsList.h"

namespace app {
namespace {

constexpr float kCityEnd = 480;               // metres: the axis of the east and north edge streets
constexpr float kPitch = 120;                 // metres between street axes
constexpr float kHalfStreet = 10;             // metres from a street's axis to its building line
constexpr float kWalkLine = 8;                // metres from a street's axis to where people walk
constexpr const char* kTarget = "Citizen_1";  // falls limp on his bones when killed
constexpr float kWalkLookAhead = 2.5f;        // metres ahead a walk looks for something in the way
constexpr float kBodyRadius = 0.35f;          // metres: the player's girth, with a little room
constexpr uint64_t kWalkFor = 3600;           // frames a walk may take before the demo gives up
constexpr uint64_t kFireFor = 1200;           // frames of firing before the demo gives up

void click(engine::InputSystem& input, const char* button) {
  input.queue(panel_button(button, true));
  input.queue(panel_button(button, false));
}

float flat_distance(engine::Vec3 a, engine::Vec3 b) {
  a.y = b.y = 0;
  return engine::distance(a, b);
}

// The axis of the street `v` lies on (along one coordinate), if it is on one.
bool on_street(float v, float& axis) {
  axis = std::round(v / kPitch) * kPitch;
  return std::abs(v - axis) <= kHalfStreet && axis >= 0 && axis <= kCityEnd;
}

// The walking line of the street with `axis`, on the side towards `towards`.
float walk_line(float axis, float towards) {
  return axis + (towards >= axis ? kWalkLine : -kWalkLine);
}

}  // namespace

std::vector<engine::Vec3> street_route(engine::Vec3 from, engine::Vec3 to) {
  float ax, az, bx, bz;
  const bool a_ns = on_street(from.x, ax), a_ew = on_street(from.z, az);
  const bool b_ns = on_street(to.x, bx), b_ew = on_street(to.z, bz);
  auto at = [&](float x, float z) { return engine::Vec3(x, to.y, z); };
  if (!(a_ns || a_ew) || !(b_ns || b_ew)) return {to};
  if ((a_ew && b_ew && az == bz) || (a_ns && b_ns && ax == bx)) return {to};
  // Along an east-west street, then a north-south one (or the other way round).
  if (a_ew && b_ns) {
    const float z = walk_line(az, to.z);
    return {at(from.x, z), at(to.x, z), to};
  }
  if (a_ns && b_ew) {
    const float x = walk_line(ax, to.x);
    return {at(x, from.z), at(x, to.z), to};
  }
  // Two parallel streets: across by the cross street between them nearest the way.
  if (a_ew) {
    const float cross = std::round((from.x + to.x) * 0.5f / kPitch) * kPitch;
    const float z0 = walk_line(az, to.z), x = walk_line(cross, from.x), z1 = walk_line(bz, from.z);
    return {at(from.x, z0), at(x, z0), at(x, z1), at(to.x, z1), to};
  }
  const float cross = std::round((from.z + to.z) * 0.5f / kPitch) * kPitch;
  const float x0 = walk_line(ax, to.x), z = walk_line(cross, from.z), x1 = walk_line(bx, from.x);
  return {at(x0, from.z), at(x0, z), at(x1, z), at(x1, to.z), to};
}

engine::Vec2 stick_towards(engine::World& world, engine::SceneObject& player, engine::Vec3 to) {
  engine::Vec3 way = to - player.position();
  way.y = 0;
  auto* help = player.get_component<game::PlayerHelp>();
  engine::SceneObject* cam = world.main_camera_object();
  engine::Vec3 view = help && help->ActiveMove ? help->m_CamForward
                      : cam                    ? cam->forward()
                                               : player.forward();
  float a = turn_towards(view, way) * engine::kDegToRad;
  return {std::sin(a), std::cos(a)};
}

bool DemoFight::step(engine::World& world, engine::InputSystem& input, engine::SceneObject& player,
                     uint64_t frame) {
  world_ = &world;
  input_ = &input;
  player_obj_ = &player;
  player_ = player.get_component<game::Player>();
  if (!player_) return false;
  if (phase_start_ == 0) phase_start_ = frame;
  const uint64_t t = frame - phase_start_;
  switch (phase_) {
    case Phase::GetOut:
      get_out(t, frame);
      break;
    case Phase::ToPickup:
      to_pickup(t, frame);
      break;
    case Phase::Draw:
      draw(t, frame);
      break;
    case Phase::ToLot:
      to_lot(t, frame);
      break;
    case Phase::Wait:
      if (frame >= kAimFrame) enter(Phase::Aim, frame, "tapping the citizen");
      break;
    case Phase::Aim:
      aim(t, frame);
      break;
    case Phase::Fire:
      fire(t, frame);
      break;
    case Phase::ToBody:
      to_body(t, frame);
      break;
    case Phase::Done:
      return false;
  }
  return true;
}

void DemoFight::enter(Phase p, uint64_t frame, const std::string& what) {
  phase_ = p;
  phase_start_ = frame;
  char at[64];
  std::snprintf(at, sizeof at, " at %.0f, %.0f", player_obj_->position().x,
                player_obj_->position().z);
  engine::log::info("demo: " + what + " (frame " + std::to_string(frame) + at + ")");
}

void DemoFight::give_up(uint64_t frame, const std::string& why) {
  input_->queue(joystick_event({0, 0}));
  if (fire_held_) input_->queue(panel_button("ShootBtns", false));
  fire_held_ = false;
  enter(Phase::Done, frame, why);
}

// ---- Out of the car and to the gun ---------------------------------------------------------

void DemoFight::get_out(uint64_t t, uint64_t frame) {
  if (t == 30) click(*input_, "BtnExit");
  const bool out = !player_->drivering && player_->ExitComp && !player_->ExitCarBool_L &&
                   !player_->ExitCarBool_R;
  if (t > 30 && out) {
    spot_ = nearest_spot();
    if (!spot_) return give_up(frame, "no weapon pickup in the city");
    const engine::Vec3 s = spot_->object().position();
    char b[160];
    std::snprintf(b, sizeof b, "out of the car: walking to %s, %.0f m away",
                  spot_->object().name().c_str(), flat_distance(s, player_obj_->position()));
    enter(Phase::ToPickup, frame, b);
  } else if (t > 1200) {
    give_up(frame, "the car could not be left");
  }
}

// The pickup on the shortest way out to the empty land: the walk to it and on from it to
// the edge street nearest it (west, north or east: the canal runs along the south edge).
game::WeaponPickupSpot* DemoFight::nearest_spot() const {
  game::WeaponPickupSpot* best = nullptr;
  float best_d = 0;
  for (auto* s : world_->find_components<game::WeaponPickupSpot>()) {
    const engine::Vec3 p = s->object().position();
    const float to_edge = std::min({p.x, kCityEnd - p.z, kCityEnd - p.x});
    const float d = flat_distance(p, player_obj_->position()) + to_edge;
    if (!best || d < best_d) {
      best = s;
      best_d = d;
    }
  }
  return best;
}

// A citizen stands on the empty land beyond the edge street nearest the pickup (the canal
// runs along the south edge, so west, north or east). The player fires at him from level with
// the pickup, along the edge towards the middle of its length: the line of fire runs over the
// empty land, clear of the pavements, and the city's fronts line one side of the picture.
void DemoFight::set_the_stage() {
  const engine::Vec3 p = spot_->object().position();
  struct Edge {
    float gap;          // metres from the pickup to the edge street's axis
    engine::Vec3 out;   // the way out of the city
    engine::Vec3 foot;  // the pickup's place on the edge street's axis
  };
  const Edge edges[] = {{p.x, {-1, 0, 0}, {0, 0, p.z}},
                        {kCityEnd - p.z, {0, 0, 1}, {p.x, 0, kCityEnd}},
                        {kCityEnd - p.x, {1, 0, 0}, {kCityEnd, 0, p.z}}};
  const Edge& edge = *std::min_element(std::begin(edges), std::end(edges),
                                       [](const Edge& a, const Edge& b) { return a.gap < b.gap; });
  const engine::Vec3 middle(kCityEnd * 0.5f, 0, kCityEnd * 0.5f);
  engine::Vec3 along = middle - edge.foot;
  along -= edge.out * glm::dot(along, edge.out);
  along = glm::length(along) > 1 ? glm::normalize(along) : engine::Vec3(edge.out.z, 0, -edge.out.x);
  stand_ = edge.foot + edge.out * kOut;
  // He comes to the spot walking down the edge, so that he faces the citizen as he stops.
  turn_ = stand_ - along * kRunUp;
  engine::Vec3 at = stand_ + along * kRange;
  engine::SceneObject* ai = world_->find_with_tag("AI_Control");
  auto* manager = ai ? ai->get_component<game::AiControl>() : nullptr;
  at.y = manager ? manager->ground_height(at) : 0;
  stand_.y = turn_.y = at.y;
  if (engine::SceneObject* tpl = world_->find_template(kTarget))
    target_ = world_->instantiate(*tpl, at, engine::look_rotation(-along));
  char b[128];
  std::snprintf(b, sizeof b, "demo: a citizen stands on the empty land at %.0f, %.0f", at.x, at.z);
  engine::log::info(b);
}

// The way to walk towards `to`: straight at it, or, with something standing in the way (a
// car stopped across the street, a lamp post), off to the side that is clear, keeping to that
// side until the way ahead is free.
engine::Vec3 DemoFight::way_round(engine::Vec3 to) {
  engine::Vec3 way = to - player_obj_->position();
  way.y = 0;
  const float left = glm::length(way);
  if (left < 1e-3f) return way;
  way /= left;
  auto* physics = world_->system<engine::PhysicsWorld>();
  if (!physics) return way;
  const engine::Vec3 chest = player_obj_->position() + engine::Vec3(0, 1.0f, 0);
  const float reach = std::min(kWalkLookAhead, left);
  auto clear = [&](engine::Vec3 dir) {
    return !physics->sphere_cast(chest, kBodyRadius, dir, reach).has_value();
  };
  auto turned = [&](float degrees) {
    const float a = degrees * engine::kDegToRad;
    return engine::Vec3(way.x * std::cos(a) + way.z * std::sin(a), 0,
                        -way.x * std::sin(a) + way.z * std::cos(a));
  };
  if (clear(way)) {
    side_ = 0;
    return way;
  }
  for (float side : {side_ != 0 ? side_ : 1.0f, side_ != 0 ? -side_ : -1.0f})
    for (float degrees : {45.0f, 90.0f})
      if (engine::Vec3 d = turned(side * degrees); clear(d)) {
        side_ = side;
        return d;
      }
  return turned((side_ != 0 ? side_ : 1.0f) * 90);
}

// Walks the pavements to `to`, corner by corner; lets go of the stick within `within` metres
// of it.
bool DemoFight::walk_route(engine::Vec3 to, float within) {
  if (route_.empty() || engine::distance(route_goal_, to) > 0.5f) {
    route_ = street_route(player_obj_->position(), to);
    route_goal_ = to;
  }
  while (route_.size() > 1 && flat_distance(route_.front(), player_obj_->position()) < 1.5f)
    route_.erase(route_.begin());
  if (route_.size() > 1) {
    walk_to(route_.front(), 0);
    return false;
  }
  if (!walk_to(to, within)) return false;
  route_.clear();
  return true;
}

bool DemoFight::holds_a_gun() const {
  auto* list = player_obj_->get_component<game::WeaponsList>();
  if (!list) return false;
  for (int slot = 1; slot < static_cast<int>(list->WeaponsLists.size()); ++slot)
    if (list->weapon_in_slot(slot)) return true;
  return false;
}

// Steers the stick at `to`; lets go of it within `within` metres.
bool DemoFight::walk_to(engine::Vec3 to, float within) {
  if (flat_distance(to, player_obj_->position()) < within) {
    input_->queue(joystick_event({0, 0}));
    last_stick_ = {0, 0};
    return true;
  }
  engine::Vec2 s = stick_towards(*world_, *player_obj_, player_obj_->position() + way_round(to));
  if (glm::length(s - last_stick_) > 0.05f) {
    input_->queue(joystick_event(s));
    last_stick_ = s;
  }
  return false;
}

// Walks into the pickup lying at the spot; with none there, waits on the spot for the next.
void DemoFight::to_pickup(uint64_t t, uint64_t frame) {
  if (holds_a_gun()) {
    input_->queue(joystick_event({0, 0}));
    last_stick_ = {0, 0};
    // Now, not before: a pedestrian unseen and this far from the camera would be parked.
    set_the_stage();
    return enter(Phase::Draw, frame, "picked up a gun: drawing it");
  }
  if (!spot_ || t > kWalkFor) return give_up(frame, "the pickup is out of reach");
  engine::SceneObject* pickup = spot_->CurrentPickup.get();
  if (t == 10 && !player_->Speed) click(*input_, "BtnSpeed");  // he runs there
  walk_route(pickup ? pickup->position() : spot_->object().position(), 0.3f);
}

void DemoFight::draw(uint64_t t, uint64_t frame) {
  if (t == 20) click(*input_, "BtnNextWeapon");
  if (player_->GunUp) {
    char b[128];
    std::snprintf(b, sizeof b, "gun drawn: walking out to %.0f, %.0f", stand_.x, stand_.z);
    enter(Phase::ToLot, frame, b);
  } else if (t > 180) {
    give_up(frame, "the gun would not come out");
  }
}

void DemoFight::to_lot(uint64_t t, uint64_t frame) {
  if (!target_) return give_up(frame, "nobody to fire at");
  if (t > kWalkFor) return give_up(frame, "the empty land is out of reach");
  if (!turned_) {
    turned_ = walk_route(turn_, 1.0f);
    return;
  }
  if (walk_to(stand_, 0.5f)) enter(Phase::Wait, frame, "on the empty land");
}

// ---- The shots -----------------------------------------------------------------------------

void DemoFight::tap_target() {
  engine::SceneObject* rig = world_->find_with_tag("Cam");
  auto* cam = rig ? rig->get_component<game::FreeCameraPlayer>() : nullptr;
  if (!cam || !cam->Cm || !target_) return;
  engine::Vec3 px = cam->Cm->world_to_screen_point(target_->position() + engine::Vec3(0, 1.2f, 0));
  input_->queue(pointer_event(engine::InputEventType::PointerDown, {px.x, px.y}));
  input_->queue(pointer_event(engine::InputEventType::PointerUp, {px.x, px.y}));
}

// Taps him, again every half second until he is the target.
void DemoFight::aim(uint64_t t, uint64_t frame) {
  if (!target_) return give_up(frame, "nobody to fire at");
  if (player_->ShootTarget.get() == target_.get()) {
    if (frame >= kFireFrame) {
      input_->queue(panel_button("ShootBtns", true));
      fire_held_ = true;
      enter(Phase::Fire, frame, "aiming at him: firing");
    }
    return;
  }
  if (t % 30 == 0) tap_target();
  if (t > 600) give_up(frame, "the citizen could not be tapped");
}

// Holds the fire button until he is down.
void DemoFight::fire(uint64_t t, uint64_t frame) {
  auto* pep = target_ ? target_->get_component<game::AIPepolCity>() : nullptr;
  if (!pep || pep->Health <= 0) {
    input_->queue(panel_button("ShootBtns", false));
    fire_held_ = false;
    engine::SceneObject* hips = target_ ? target_->find_descendant("Hips") : nullptr;
    const engine::Vec3 at = hips ? hips->position() : stand_;
    engine::Vec3 way = at - player_obj_->position();
    way.y = 0;
    way = glm::length(way) > 0.1f ? glm::normalize(way) : player_obj_->forward();
    by_body_ = at - way * kOverBody + engine::Vec3(way.z, 0, -way.x) * kBeside;
    return enter(Phase::ToBody, frame, "the citizen is down: walking up to him");
  }
  if (player_->ShootTarget.get() != target_.get()) {
    // The aim let go of him (he staggered out of reach of the turn): tap him again.
    input_->queue(panel_button("ShootBtns", false));
    fire_held_ = false;
    return enter(Phase::Aim, frame, "lost him: tapping again");
  }
  if (t > kFireFor) give_up(frame, "the citizen would not fall");
}

// Walks up to where he lies and stops a little to one side, so that he does not hide him.
void DemoFight::to_body(uint64_t t, uint64_t frame) {
  if (!target_) return enter(Phase::Done, frame, "the body is gone");
  if (t == 10 && player_->Speed) click(*input_, "BtnSpeed");  // a walk, not a run
  if (walk_to(by_body_, 0.5f)) return enter(Phase::Done, frame, "by the body");
  if (t > kWalkFor) give_up(frame, "the body is out of reach");
}

}  // namespace app
