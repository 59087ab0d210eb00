/*
 * Turns the joystick's direction into a ground move relative to the camera and passes it to the
 * character on each physics step while ActiveMove is set. The camera's flat forward is taken when
 * a push begins or swings past kNewWayDegrees and is then held, so the camera's own turning does
 * not bend the path.
 */
#include "game/player/PlayerHelp.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "game/player/Player.h"
#include "game/player/VirtualJoyStick.h"

namespace game {
namespace {

constexpr float kStickCentred = 0.01f;  // stick travel read as centred

}  // namespace

void PlayerHelp::on_first_frame() {
  m_Character = object().get_component<Player>();
  if (!m_Cam) m_Cam = world().main_camera_object();
}

void PlayerHelp::on_physics_step() {
  if (!ActiveMove) {
    way_held_ = false;
    return;
  }
  if (!m_Cam) m_Cam = world().main_camera_object();
  if (MoveJoy) {
    engine::Vec3 stick = MoveJoy->InputDirection();
    dir.x = stick.x;
    dir.z = stick.z;
  }
  if (!m_Cam || !m_Character) return;
  engine::Vec3 stick(dir.x, 0, dir.z);
  if (!holds_way(stick)) {
    // Looking straight up or down leaves no flat direction, so the former forward is kept.
    engine::Vec3 flat = m_Cam->forward() * engine::Vec3(1, 0, 1);
    if (glm::length(flat) > 1e-6f) m_CamForward = glm::normalize(flat);
    way_held_ = glm::length(stick) > kStickCentred;
    held_stick_ = stick;
  }
  // Right of the held forward, on the ground: a quarter turn clockwise seen from above.
  engine::Vec3 right(m_CamForward.z, 0, -m_CamForward.x);
  m_Move = dir.z * m_CamForward + dir.x * right;
  m_Character->Move(m_Move);
}

bool PlayerHelp::holds_way(engine::Vec3 stick) const {
  if (!way_held_ || glm::length(stick) <= kStickCentred) return false;
  // Neither vector is near zero here, since way_held_ is set only for a stick beyond
  // kStickCentred. At 30 degrees the cosine limit is about 0.87.
  float cos_swing = glm::dot(glm::normalize(stick), glm::normalize(held_stick_));
  return cos_swing >= std::cos(kNewWayDegrees * engine::kDegToRad);
}

void PlayerHelp::SetNewPos() {
  if (MoveJoy) MoveJoy->centre();
}

void PlayerHelp::list_fields(engine::FieldList& f) {
  f.add("m_Cam", m_Cam);
  f.add("MoveJoy", MoveJoy);
  f.add("ActiveMove", ActiveMove);
}

void PlayerHelp::list_methods(engine::MethodList& m) {
  m.add("SetNewPos", [this] { SetNewPos(); });
  m.add("SetCansel", [this] { SetCansel(); });
}

}  // namespace game
