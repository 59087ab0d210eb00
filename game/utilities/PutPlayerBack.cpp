#include "game/utilities/PutPlayerBack.h"

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/player/Player.h"

namespace game {
namespace {

constexpr float kStandUp = 0.1f;   // metres above the ground the player is put
constexpr float kCarUp = 0.6f;     // metres above the ground a car is put, to settle on its wheels
constexpr float kCarAhead = 2.5f;  // metres a car is put ahead of the spot, clear of what is behind

}  // namespace

engine::SceneObject* player_carrier(engine::SceneObject* player) {
  if (!player) return nullptr;
  // Seated in a car or on a motorbike, he is a child of its body.
  for (engine::SceneObject* o = player->parent(); o; o = o->parent())
    if (o->get_component<engine::RigidBody>()) return o;
  return player;
}

void put_player_back(engine::World& world, engine::SceneObject* player, engine::Vec3 at,
                     engine::Quat facing) {
  engine::SceneObject* carrier = player_carrier(player);
  if (!carrier) return;
  const bool car = carrier != player;
  const engine::Vec3 to =
      car ? at + engine::Vec3(0, kCarUp, 0) + facing * engine::Vec3(0, 0, kCarAhead)
          : at + engine::Vec3(0, kStandUp, 0);
  const engine::Vec3 moved = to - carrier->position();
  carrier->set_position_and_rotation(to, facing);
  if (auto* body = carrier->get_component<engine::RigidBody>()) {
    body->set_velocity({0, 0, 0});
    body->set_angular_velocity({0, 0, 0});
  }
  if (Player* p = player->get_component<Player>()) {
    // The fall he was in is over: no landing damage, no jump half done.
    p->MaxDisOfGround = -1;
    p->InFall = false;
    p->jump = false;
    p->moveDirection = {0, 0, 0};
  }
  if (engine::SceneObject* rig = world.find_with_tag("Cam"))
    rig->set_position(rig->position() + moved);
}

}  // namespace game
