#include "game/utilities/OutOfWorldRecovery.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/population/Path.h"
#include "game/utilities/PutPlayerBack.h"
#include "game/utilities/WorldBounds.h"

namespace game {
namespace {

constexpr float kPointHeight = 1.5f;  // metres a road point stands above its lane

std::string where(engine::Vec3 p) {
  auto n = [](float v) { return std::to_string(static_cast<int>(std::round(v))); };
  return "(" + n(p.x) + ", " + n(p.y) + ", " + n(p.z) + ")";
}

bool moves(const engine::SceneObject& o) {
  return o.get_component<engine::RigidBody>() || o.get_component<engine::CharacterController>();
}

}  // namespace

void OutOfWorldRecovery::on_first_frame() {
  if (!PlayerObj) PlayerObj = world().find_with_tag("Player");
}

void OutOfWorldRecovery::on_frame() {
  engine::SceneObject* player = PlayerObj.get();
  if (!player || !player->active_in_hierarchy()) return;
  if (!world_bounds::inside(player->position())) recover_player();
}

void OutOfWorldRecovery::recover_player() {
  engine::SceneObject* player = PlayerObj.get();
  const engine::Vec3 from = player->position();
  // The nearest ordinary lane point: not a turn inside a junction, not an emergency route.
  const Path* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const Path* p : world().find_components<Path>()) {
    if (p->MiniPath || p->EmrgyPoint) continue;
    engine::Vec3 d = p->object().position() - from;
    d.y = 0;
    const float dd = glm::dot(d, d);
    if (dd < best) {
      best = dd;
      nearest = p;
    }
  }
  if (!nearest) {
    engine::log::warn("world edge: the player left the world at " + where(from) +
                      " and there is no road point to put him back on");
    PlayerObj.reset();  // said once; nothing more can be done in this world
    return;
  }
  const engine::SceneObject& point = nearest->object();
  engine::Vec3 at = point.position() - engine::Vec3(0, kPointHeight, 0);
  // The street under the point, not a car standing on it.
  if (auto* physics = world().system<engine::PhysicsWorld>())
    for (const engine::RaycastHit& hit :
         physics->raycast_all(point.position() + engine::Vec3(0, 2, 0), {0, -1, 0}, 10))
      if (!hit.body) {
        at = hit.point;
        break;
      }
  const bool by_car = player_carrier(player) != player;
  put_player_back(world(), player, at, point.rotation());
  engine::log::warn("world edge: the player left the world at " + where(from) +
                    (by_car ? " in his vehicle" : "") + "; put back at road point \"" +
                    point.name() + "\"");
}

engine::SceneObject* OutOfWorldRecovery::moving_thing(engine::Collider& collider) const {
  engine::SceneObject* thing = nullptr;
  if (engine::RigidBody* body = collider.attached_body())
    thing = &body->object();
  else if (moves(collider.object()))
    thing = &collider.object();
  while (thing && thing->parent() && moves(*thing->parent())) thing = thing->parent();
  return thing;
}

bool OutOfWorldRecovery::belongs_to_player(const engine::SceneObject& thing) {
  engine::SceneObject* player = PlayerObj.get();
  if (!player) return false;
  if (thing.is_child_of(player)) return true;
  engine::SceneObject* carrier = player_carrier(player);
  return carrier != player && thing.is_child_of(carrier);
}

void OutOfWorldRecovery::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other) return;
  engine::SceneObject* thing = moving_thing(*e.other);
  if (!thing || thing->destroying() || belongs_to_player(*thing)) return;
  // The camera rig swings out past the wall behind a car driven along it: it follows the
  // view, it does not stand on the ground, and the game cannot go on without it.
  if (thing->compare_tag("Cam")) return;
  engine::log::warn("world edge: \"" + thing->name() + "\" left the world at " +
                    where(e.other->object().position()) + " and was removed");
  world().destroy(thing);
}

void OutOfWorldRecovery::list_fields(engine::FieldList& f) {
  f.add("PlayerObj", PlayerObj);
}

}  // namespace game
