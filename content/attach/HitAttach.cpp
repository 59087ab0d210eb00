#include "content/attach/HitAttach.h"

#include <string>

#include "content/parts/Parts.h"
#include "content/templates/CarRigData.h"
#include "content/templates/ItemData.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicles/GetHitCars.h"
#include "game/vehicles/Wheels_Bad.h"
#include "game/weapons/Bullet_Spark.h"
#include "game/weapons/Bullets.h"

namespace content {

namespace {

constexpr float kRimShare = 0.7f;        // the rim's radius, as a share of the tyre's
constexpr float kDeflateSeconds = 0.6f;  // from the bang to the rim
constexpr float kBurstGrip = 0.25f;      // sideways grip left to a burst tyre
constexpr float kBurstTilt = 7;          // degrees the wheel leans once burst
constexpr float kBurstSoundNear = 6;     // metres within which the bang is at full volume

engine::SceneObject* at(const std::vector<engine::Ref<engine::SceneObject>>& list, size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

}  // namespace

void attach_tyres(engine::SceneObject* root) {
  auto* rig = root->get_component<CarRigData>();
  if (!rig) return;
  for (size_t i = 0; i < rig->Wheels.size(); ++i) {
    engine::SceneObject* wheel = at(rig->Wheels, i);
    auto* wc = wheel ? wheel->get_component<engine::WheelCollider>() : nullptr;
    if (!wc) continue;
    auto* tyre = wheel->add_component<game::Wheels_Bad>();
    tyre->ThisWheel = wc;
    tyre->WheelTrans = at(rig->WheelTransform, i);
    tyre->WheelTransAI = at(rig->AIWheels, i);
    tyre->PancharRadius = wc->radius * kRimShare;
    tyre->SpeedPanchar = wc->radius * (1 - kRimShare) / kDeflateSeconds;
    tyre->WheelExtremumSlip = kBurstGrip;
    // The wheels lean outward at the top: the left ones one way, the right the other.
    const float side = wheel->local_position().x < 0 ? -1.0f : 1.0f;
    tyre->Offset = {0, 0, side * kBurstTilt};
    if (auto* sound = wheel->get_component<engine::AudioSource>()) {
      sound->spatial_blend = 1;
      sound->min_distance = kBurstSoundNear;
      tyre->GetAudioSource = sound;
    }
  }
}

void attach_hit_effect(engine::SceneObject* root) {
  auto* e = root->get_component<EffectData>();
  if (!e || (e->Kind != "Spark" && e->Kind != "Blood")) return;
  auto* spark = root->add_component<game::Bullet_Spark>();
  spark->TimeDestroy = e->TimeDestroy;
  spark->Audio = root->get_component<engine::AudioSource>();
  if (spark->Audio) spark->Audio->play_on_awake = false;  // the behaviour picks the clip
  const std::string base = e->Kind == "Spark" ? "ricochet" : "flesh_hit";
  for (const std::string& name : {base, base + "_2", base + "_3"})
    if (auto clip = parts::sound_clip(name)) spark->Sounds.push_back(clip);
}

void attach_bullet(engine::World& world, engine::SceneObject* root) {
  auto* e = root->get_component<EffectData>();
  if (!e || e->Kind != "Bullet") return;
  auto* bullet = root->add_component<game::Bullets>();
  bullet->Rb = root->get_component<engine::RigidBody>();
  bullet->MaxTimeDestroy = e->TimeDestroy;
  bullet->HitObjInstMetal = world.find_template("Fx_Spark");
  bullet->MetalTags = {"Car", "CarAI", "Car_AI_Police", "Car_AI_Ambu", "CollObj", "CarDmgObj"};
}

void attach_pushed_by_cars(engine::SceneObject* piece, float travel) {
  if (!piece) return;
  auto* push = piece->add_component<game::GetHitCars>();
  push->MaxDamaged = piece->local_position().z - travel;
}

}  // namespace content
