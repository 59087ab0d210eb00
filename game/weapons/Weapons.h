#pragma once
// A weapon: in a hand (the player's, an officer's, an armed actor's) or lying
// in the street as a pickup. A shot is an instant ray from the muzzle.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class Weapons : public engine::Behaviour {
  ENGINE_COMPONENT(Weapons)
 public:
  bool PickupGun = false;  // lies in the world to be picked up
  int GunID = 0;           // weapon slot
  int NumBullet = 0;       // magazine size
  int BulletsInGun = 0;    // rounds in the magazine
  int AllBullets = 0;      // spare rounds
  bool Reloading = false;  // a reload is running: no shots

  // One shot by `GetShooterObj`.
  void Shoot(engine::SceneObject* GetShooterObj);
  void SetReloading();
};

}  // namespace game
