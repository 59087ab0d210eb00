#include "game/weapons/Weapons.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Metrics.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/Player.h"
#include "game/population/AIPepolCity.h"
#include "game/utilities/LayerMaskField.h"
#include "game/utilities/Partner.h"
#include "game/utilities/TimeDestroyObj.h"
#include "game/vehicles/CarDamagedBones.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/vehicles/Wheels_Bad.h"
#include "game/weapons/Bullet_Spark.h"
#include "game/weapons/WeaponsList.h"

namespace game {
namespace {

constexpr float kTyreReach = 0.2f;  // metres from a wheel's middle that a shot punctures it
constexpr int kCarShotDamage = 5;   // body health a shot takes from a car
constexpr int kFlashBurst = 4;      // flash particles a shot throws out at once

bool is_person_tag(const engine::SceneObject& o) {
  return o.compare_tag("Pepol_AI") || o.compare_tag("AI_HPolice") || o.compare_tag("Actor_AI");
}

bool is_car_tag(const engine::SceneObject& o) {
  return o.compare_tag("Car") || o.compare_tag("Car_AI_Police") || o.compare_tag("CarAI");
}

// The object that carries a car's record: a shot lands on one of its colliders.
engine::SceneObject* car_root(engine::SceneObject& hit_obj) {
  auto* info = hit_obj.get_component_in_parent<CarsInfoController>();
  return info ? &info->object() : hit_obj.root();
}

}  // namespace

// ---- Start-up and the frame ------------------------------------------------------------

void Weapons::on_first_frame() {
  if (MuzzleFlash) MuzzleFlash->stop();
  if (GunSound) GunSound->clip = ShootSound;
  BulletsInGun = NumBullet;
  if (PickupGun)
    start_pickup();
  else
    set_enabled(false);  // a gun in a hand wakes up with its first trigger pull
}

void Weapons::start_pickup() {
  engine::SceneObject& o = object();
  o.set_layer(0);
  auto* box = o.get_component<engine::BoxCollider>();
  if (!box) box = o.add_component<engine::BoxCollider>();
  box->set_size({2, 2, 2});
  box->set_center({0, 0, 0});
  box->set_trigger(true);
  if (engine::SceneObject* halo = o.find_child("Halo")) halo->set_active(true);
  destroy_after(o, kPickupSeconds);
}

void Weapons::after_frame() {
  timerShooting += dt();
  if (!PickupGun) return;
  object().rotate({0, SpeedRotate * dt(), 0});
  if (EndPikup && !(GunSound && GunSound->is_playing()) && !object().destroying())
    world().destroy(&object());
}

// ---- Firing ----------------------------------------------------------------------------

bool Weapons::shooter_counts_rounds() const {
  return LimitedBullets && ShooterObj && ShooterObj->compare_tag("Player");
}

void Weapons::Shoot(engine::SceneObject* GetShooterObj) {
  ShooterObj = GetShooterObj;
  set_enabled(true);
  // A gun that has not fired yet has waited long enough.
  if ((fired_ && timerShooting <= WhiteForNextShoot) || Reloading) {
    if (MuzzleFlash) MuzzleFlash->stop();
    return;
  }
  if (GunSound && GunSound->is_playing()) return;
  if (shooter_counts_rounds()) {
    // The count stops at an empty magazine: a pull on it reloads instead,
    // also after a reload that could fill it only partly.
    if (CurrentShootBullets < NumBullet && BulletsInGun > 0) {
      if (GunSound) GunSound->clip = ShootSound;
      --BulletsInGun;
      Reloading = false;
      ++CurrentShootBullets;
      update_text();
    } else {
      SetReloading();
    }
    if (BulletsInGun <= 0) return;
  }
  if (GunSound) GunSound->play();
  if (MuzzleFlash && !MuzzleFlash->is_emitting()) {
    MuzzleFlash->play();
    MuzzleFlash->emit(kFlashBurst);  // the flash shows in the frame of the shot
  }
  fire_ray();
  // The timer goes on counting (the behaviour stays awake while the gun is in
  // use), so the next pull after the wait fires whether it is a held trigger
  // or a new tap.
  timerShooting = 0;
  fired_ = true;
}

void Weapons::fire_ray() {
  ++shots_fired_;
  world().metrics().add("weapons.shots", 1);
  auto* physics = world().system<engine::PhysicsWorld>();
  if (!physics || !ExitPoint) return;
  const engine::Vec3 from = ExitPoint->position(), along = ExitPoint->forward();
  auto h = physics->raycast(from, along, MaxDis, LyHit);
  // A tyre's trigger in front of what the shot hits is hit first: the shot went into the tyre.
  if (Wheels_Bad* tyre =
          Wheels_Bad::first_along(*physics, from, along, MaxDis, LyHit, ShooterObj.get())) {
    engine::RaycastHit on_tyre;
    on_tyre.object = &tyre->object();
    on_tyre.point = tyre->middle();
    on_tyre.normal = -along;
    h = on_tyre;
  }
  if (h && h->object) hit(*h);
}

void Weapons::hit(const engine::RaycastHit& h) {
  // A tyre counts as its car: the car's tag says whose it is.
  engine::SceneObject& o = h.object->get_component<Wheels_Bad>() ? *car_root(*h.object) : *h.object;
  const bool same_tag = ShooterObj && o.compare_tag(ShooterObj->tag());
  if (!same_tag) {
    if (o.compare_tag("Pepol_AI")) {
      if (auto* pep = o.get_component_in_parent<AIPepolCity>(); pep && ShooterObj)
        pep->GetBullet(ShooterObj.get());
      spawn_effect(Bloods, h.point, o.rotation());
    } else if (o.compare_tag("AI_HPolice")) {
      engine::Behaviour* officer = find_partner(&o, not_built::AI_PoliceHuman);
      set_partner_ref(officer, "SetShooter", ShooterObj.get());
      call_partner(officer, "GetBullet");
      spawn_effect(Bloods, h.point, o.rotation());
    } else if (o.compare_tag("Actor_AI")) {
      call_partner(find_partner(&o, not_built::Actors_AI), "GetBullet");
      spawn_effect(Bloods, h.point, o.rotation());
    } else if (o.compare_tag("Player")) {
      if (auto* player = o.get_component_in_parent<Player>()) player->GetBullet();
      spawn_effect(Bloods, h.point, o.rotation());
    } else {
      if (o.compare_tag("Car") || o.compare_tag("Car_AI_Police")) puncture_tyre(*h.object, h.point);
      spawn_effect(Spark, h.point, engine::look_rotation(h.normal));
    }
    if (is_person_tag(o) || o.compare_tag("Player")) world().metrics().add("weapons.hits", 1);
  }
  // Also when the tags are equal: a car loses body health; an officer who hit
  // anything but a car moves to get a clear shot.
  if (is_car_tag(o)) {
    engine::SceneObject* car = car_root(o);
    if (auto* damage = car ? car->get_component<CarDamagedBones>() : nullptr)
      damage->Health -= static_cast<float>(kCarShotDamage);
  } else if (ShooterObj && ShooterObj->compare_tag("AI_HPolice")) {
    engine::Behaviour* officer = find_partner(ShooterObj.get(), not_built::AI_PoliceHuman);
    set_partner_ref(officer, "GetHitObj", &o);
    call_partner(officer, "RepositionShoot");
  }
}

// The tyre the shot landed on: the one hit directly, else the first wheel of
// the car whose middle is within reach of the hit point.
void Weapons::puncture_tyre(engine::SceneObject& hit_obj, engine::Vec3 point) {
  if (auto* tyre = hit_obj.get_component<Wheels_Bad>()) {
    tyre->SetPanchar();
    return;
  }
  auto* info = hit_obj.get_component_in_parent<CarsInfoController>();
  if (!info) return;
  for (const auto& wheel : info->Wheels) {
    auto* tyre = wheel ? wheel->object().get_component<Wheels_Bad>() : nullptr;
    if (!tyre || engine::distance(tyre->middle(), point) > kTyreReach) continue;
    tyre->SetPanchar();
    return;
  }
}

void Weapons::spawn_effect(const ObjRef& effect, engine::Vec3 at, engine::Quat rotation) {
  if (!effect) return;
  engine::SceneObject* fx = world().instantiate(*effect, at, rotation);
  if (fx && !fx->get_component<Bullet_Spark>()) destroy_after(*fx, kEffectSeconds);
}

// ---- Reloading and the ammunition text ------------------------------------------------

void Weapons::SetReloading() {
  if (AllBullets <= 0) return;
  Reloading = true;
  if (ShooterObj)
    if (auto* player = ShooterObj->get_component<Player>()) player->ActiveReloading(GunID, this);
  if (GunSound && !GunSound->is_playing()) play_clip(ReloadSound);
  if (AllBullets < NumBullet) {
    BulletsInGun = AllBullets;
    AllBullets = 0;
  } else {
    BulletsInGun = NumBullet;
    AllBullets -= NumBullet;
  }
  update_text();
  CurrentShootBullets = 0;
}

void Weapons::update_text() {
  if (!ShooterObj || !ShooterObj->compare_tag("Player")) return;
  if (auto* list = ShooterObj->get_component<WeaponsList>())
    list->CurrentBulls(BulletsInGun, AllBullets);
}

void Weapons::play_clip(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!GunSound) return;
  GunSound->clip = clip;
  GunSound->play();
}

// ---- Pickups ---------------------------------------------------------------------------

void Weapons::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!PickupGun || EndPikup || !e.other) return;
  engine::SceneObject& other = e.other->object();
  if (other.compare_tag("Player")) PickThis(&other);
}

void Weapons::PickThis(engine::SceneObject* player) {
  if (!player || EndPikup) return;
  WeaponsListSc = player->get_component<WeaponsList>();
  if (WeaponsList* list = WeaponsListSc.get()) {
    engine::SceneObject* owned = list->weapon_in_slot(GunID);
    Weapons* gun = owned ? owned->get_component<Weapons>() : nullptr;
    if (!gun) {
      list->InstNewGuns(GunID);
    } else {
      gun->AllBullets += AllBullets;
      list->CurrentBulls(gun->BulletsInGun, gun->AllBullets);
    }
  }
  play_clip(PikupSound);
  EndPikup = true;
  hide_pickup();
  world().metrics().add("weapons.pickups", 1);
}

// Taken: nothing of it shows or can be taken again while its sound ends.
void Weapons::hide_pickup() {
  for (auto* r : object().get_components_in_children<engine::MeshRenderer>()) r->set_enabled(false);
  if (engine::SceneObject* halo = object().find_child("Halo")) halo->set_active(false);
  if (auto* box = object().get_component<engine::BoxCollider>()) box->set_enabled(false);
}

// ---- Fields ----------------------------------------------------------------------------

void Weapons::list_fields(engine::FieldList& f) {
  f.add("PickupGun", PickupGun);
  f.add("GunID", GunID);
  f.add("MaxDis", MaxDis);
  add_layer_mask_field(f, "LyHit", LyHit);
  f.add("WhiteForNextShoot", WhiteForNextShoot);
  f.add("LimitedBullets", LimitedBullets);
  f.add("NumBullet", NumBullet);
  f.add("BulletsInGun", BulletsInGun);
  f.add("AllBullets", AllBullets);
  f.add("CurrentShootBullets", CurrentShootBullets);
  f.add("ExitPoint", ExitPoint);
  f.add("MuzzleFlash", MuzzleFlash);
  f.add("GunSound", GunSound);
  f.add("timerShooting", timerShooting);
  f.add("Spark", Spark);
  f.add("Bloods", Bloods);
  f.add("Reloading", Reloading);
  f.add("ShooterObj", ShooterObj);
  f.add("SpeedRotate", SpeedRotate);
  f.add("EndPikup", EndPikup);
  f.add("WeaponsListSc", WeaponsListSc);
}

void Weapons::list_methods(engine::MethodList& m) {
  m.add("SetReloading", [this] { SetReloading(); });
}

}  // namespace game
