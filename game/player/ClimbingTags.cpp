#include "game/player/ClimbingTags.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/player/Player.h"

namespace game {
namespace {

// cos 45°: walking past a ladder, more than this far off its line, does not take it.
constexpr float kTakeAlong = 0.7071f;

engine::Vec3 flat(engine::Vec3 v) {
  v.y = 0;
  float len = glm::length(v);
  return len > 1e-5f ? v / len : engine::Vec3(0);
}

}  // namespace

void ClimbingTags::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!e.other || !e.other->object().compare_tag("Player")) return;
  if (!PlayerSc) PlayerSc = e.other->object().get_component_in_parent<Player>();
  if (!PlayerSc) return;
  if (StartClimbT && !PlayerSc->ClimbingTMod) take_ladder(*PlayerSc);
  if (EndClimbings) PlayerSc->ClimbingTMod = false;
}

void ClimbingTags::take_ladder(Player& player) {
  engine::SceneObject& body = player.object();
  // Coming at the ladder, or stepping back onto it off a roof, takes it;
  // walking by along the wall does not.
  if (std::abs(glm::dot(flat(body.forward()), flat(object().forward()))) < kTakeAlong) return;
  player.ClimbingTMod = true;
  // Square to the rungs and on the ladder's line, so that the climb goes up
  // the ladder and over its top into the zone there.
  engine::Vec3 spot = object().position();
  spot.y = body.position().y;
  body.set_position(spot);
  body.set_rotation(engine::quat_from_euler({0, object().euler().y, 0}));
  // He takes hold first; the stick then climbs him up or down.
  if (player.Anim) player.Anim->set_float("Forward", 0);
}

void ClimbingTags::list_fields(engine::FieldList& f) {
  f.add("StartClimbT", StartClimbT);
  f.add("EndClimbings", EndClimbings);
}

}  // namespace game
