#pragma once
// The bridge from the touch joystick to the character: every physics step,
// while a finger is on the joystick, it turns the stick's direction into a
// world move relative to the camera and hands it to Player::Move.
//
// The camera taken for that is the one of the moment the stick left the
// centre (or last swung round to a new way): the follow camera swings behind
// the player as he turns, and a stick read against the swinging camera would
// send him round in a small circle instead of off the way he was pushed.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class Player;
class VirtualJoyStick;

class PlayerHelp : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerHelp)
 public:
  engine::Ref<Player> m_Character;         // the Player on this object, found at start
  engine::Vec3 m_CamForward{0, 0, 1};      // the camera's forward, flat and unit, as held
  engine::Vec3 m_Move{0, 0, 0};            // the last world move passed to Player::Move
  engine::Ref<engine::SceneObject> m_Cam;  // the camera; the main camera when left empty
  engine::Ref<VirtualJoyStick> MoveJoy;    // the on-screen joystick
  bool ActiveMove = false;                 // a finger is on the joystick
  engine::Vec3 dir{0, 0, 0};               // the stick direction (x side, z forward)

  // Centres the joystick (the finger stays where it is).
  void SetNewPos();
  void SetCansel() {}  // kept for the scenes' bindings: it does nothing

  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;
  void on_first_frame() override;
  void on_physics_step() override;

  // Degrees the stick must swing from the way it was pushed before the
  // camera is taken again.
  static constexpr float kNewWayDegrees = 30;

 private:
  bool holds_way(engine::Vec3 stick) const;

  bool way_held_ = false;             // m_CamForward belongs to the push in progress
  engine::Vec3 held_stick_{0, 0, 0};  // the stick direction m_CamForward was taken for
};

}  // namespace game
