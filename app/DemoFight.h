#pragma once
// The demo's fight, once the car is parked: the player gets out, walks to the
// nearest weapon pickup and takes it, draws it with the weapon button, walks
// out onto the empty land beyond the city's nearest edge, where a citizen
// stands, taps him and holds the fire button until he falls. Everything goes
// through the input layer (the exit and weapon buttons, the stick, a tap, the
// fire button), as a player's thumbs would; only the citizen is put there.
#include <cstdint>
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
class Player;
class WeaponPickupSpot;
}  // namespace game

namespace app {

// The stick push that walks the player towards `to`: the stick moves him relative to the view
// of the moment the push began, as the stick bridge holds it.
engine::Vec2 stick_towards(engine::World& world, engine::SceneObject& player, engine::Vec3 to);

// The way on foot from `from` to `to` along the pavements of the street grid: onto the walking
// line of the street `from` is on, along it, round the corners, to `to`; the corners to walk
// through, `to` last. A point off the grid (the land beyond the edge) is walked to straight.
std::vector<engine::Vec3> street_route(engine::Vec3 from, engine::Vec3 to);

class DemoFight {
 public:
  // The fight begins (the citizen is tapped) at this frame, whatever the seed did to the
  // walk and the drive before it, so that the pictures of the shots are at fixed frames.
  static constexpr uint64_t kAimFrame = 14200;
  static constexpr uint64_t kFireFrame = kAimFrame + 45;  // the fire button goes down
  static constexpr float kOut = 30;    // metres beyond the edge street's axis they stand
  static constexpr float kRange = 16;  // metres from the player to him when firing
  static constexpr float kRunUp = 5;   // metres he walks straight at the citizen to stop
  // Where he stops by the body: short of it and a little to its side, so that the camera
  // behind him sees it lying there past him.
  static constexpr float kOverBody = 5;
  static constexpr float kBeside = 1;

  // This frame's part of the fight; false once it is over (won or given up).
  bool step(engine::World& world, engine::InputSystem& input, engine::SceneObject& player,
            uint64_t frame);

 private:
  enum class Phase { GetOut, ToPickup, Draw, ToLot, Wait, Aim, Fire, ToBody, Done };
  void enter(Phase p, uint64_t frame, const std::string& what);
  void give_up(uint64_t frame, const std::string& why);

  void get_out(uint64_t t, uint64_t frame);
  void to_pickup(uint64_t t, uint64_t frame);
  void draw(uint64_t t, uint64_t frame);
  void to_lot(uint64_t t, uint64_t frame);
  void aim(uint64_t t, uint64_t frame);
  void fire(uint64_t t, uint64_t frame);
  void to_body(uint64_t t, uint64_t frame);

  game::WeaponPickupSpot* nearest_spot() const;
  void set_the_stage();
  bool holds_a_gun() const;
  bool walk_to(engine::Vec3 to, float within);
  bool walk_route(engine::Vec3 to, float within);
  engine::Vec3 way_round(engine::Vec3 to);
  void tap_target();

  engine::World* world_ = nullptr;
  engine::InputSystem* input_ = nullptr;
  engine::SceneObject* player_obj_ = nullptr;
  game::Player* player_ = nullptr;
  Phase phase_ = Phase::GetOut;
  uint64_t phase_start_ = 0;
  engine::Ref<game::WeaponPickupSpot> spot_;
  engine::Ref<engine::SceneObject> target_;  // the citizen on the empty land
  engine::Vec3 stand_{0, 0, 0};              // where the player fires from
  engine::Vec3 turn_{0, 0, 0};               // where he turns towards the citizen
  bool turned_ = false;
  engine::Vec3 by_body_{0, 0, 0};  // where he stops by the body
  engine::Vec2 last_stick_{0, 0};
  float side_ = 0;  // the side (1 right, -1 left) a walk goes round what is in its way
  std::vector<engine::Vec3> route_;  // corners still to walk through, the goal last
  engine::Vec3 route_goal_{0, 0, 0};
  bool fire_held_ = false;
};

}  // namespace app
