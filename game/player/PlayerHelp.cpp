#include "game/player/PlayerHelp.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "game/player/Player.h"
#include "game/player/VirtualJoyStick.h"

namespace game {

void PlayerHelp::on_first_frame() {
  m_Character = object().get_component<Player>();
  if (!m_Cam) m_Cam = world().main_camera_object();
}

void PlayerHelp::on_physics_step() {
  if (!ActiveMove) return;
  if (!m_Cam) m_Cam = world().main_camera_object();
  if (MoveJoy) {
    engine::Vec3 stick = MoveJoy->InputDirection();
    dir.x = stick.x;
    dir.z = stick.z;
  }
  if (!m_Cam || !m_Character) return;
  engine::Vec3 flat = m_Cam->forward() * engine::Vec3(1, 0, 1);
  if (glm::length(flat) > 1e-6f) m_CamForward = glm::normalize(flat);
  m_Move = dir.z * m_CamForward + dir.x * m_Cam->right();
  m_Character->Move(m_Move);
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
