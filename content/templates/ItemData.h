#pragma once
// Settings of weapons, pickups and effects, as the weapon and effect behaviours read them.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace content {

class WeaponData : public engine::Component {
  ENGINE_COMPONENT(WeaponData)
  int GunID = 1;                   // weapon slot: 1 pistol, 2 sub-machine gun, 3 shotgun; 0 baton
  float WhiteForNextShoot = 0.4f;  // seconds between shots
  bool LimitedBullets = true;
  int NumBullet = 12;      // magazine
  int AllBullets = 48;     // spare rounds
  float MaxDis = 100;      // metres a shot reaches
  bool PickupGun = false;  // lies in the world to be picked up
  std::string ShootSound = "gunshot";
  std::string ReloadSound = "reload";
  std::string PikupSound = "pickup";
  engine::Ref<engine::SceneObject> ExitPoint;  // muzzle, +z forward
  engine::Ref<engine::SceneObject> MuzzleFlash;

  void list_fields(engine::FieldList& f) override {
    f.add("GunID", GunID);
    f.add("WhiteForNextShoot", WhiteForNextShoot);
    f.add("LimitedBullets", LimitedBullets);
    f.add("NumBullet", NumBullet);
    f.add("AllBullets", AllBullets);
    f.add("MaxDis", MaxDis);
    f.add("PickupGun", PickupGun);
    f.add("ShootSound", ShootSound);
    f.add("ReloadSound", ReloadSound);
    f.add("PikupSound", PikupSound);
    f.add("ExitPoint", ExitPoint);
    f.add("MuzzleFlash", MuzzleFlash);
  }
};

// A short-lived effect: what it shows, what it sounds like and how long it lasts.
class EffectData : public engine::Component {
  ENGINE_COMPONENT(EffectData)
  std::string Kind;          // "Spark", "Blood", "Smoke", "Fire", "Explosion", "Skid", ...
  float TimeDestroy = 1.5f;  // seconds before it removes itself; 0 = stays
  bool Loop = false;
  float Radius = 0;   // metres of blast for explosions
  std::string Sound;  // generated clip name

  void list_fields(engine::FieldList& f) override {
    f.add("Kind", Kind);
    f.add("TimeDestroy", TimeDestroy);
    f.add("Loop", Loop);
    f.add("Radius", Radius);
    f.add("Sound", Sound);
  }
};

}  // namespace content
