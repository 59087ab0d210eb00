#include "content/attach/DamageAttach.h"

#include "content/CityLayers.h"
#include "content/templates/CarRigData.h"
#include "content/templates/ItemData.h"
#include "game/utilities/TimeDestroyObj.h"
#include "game/vehicles/CarBoneDmgInfos.h"
#include "game/vehicles/CarDamagedBones.h"
#include "game/weapons/Explosions.h"

namespace content {

namespace {

// A 60 km/h head-on hit into a wall (about 17 m/s) has a power of about 22: it
// dents the two or three bones near the contact by 10 cm and costs each of
// them 8 health, so the fifth such hit sets the car on fire; a crash at full
// speed costs it about 40.
constexpr float kResistanceBody = 0.75f;  // m/s of contact speed per point of power
constexpr float kDisNeed = 1.2f;          // metres round the contact that dent
constexpr float kMaxHitPower = 10;        // centimetres of the deepest dent of one hit
constexpr float kMaxDmgBones = 60;        // centimetres a bone goes in at most (seven hard hits)
constexpr float kMinDmgPower = 20;        // power of a side hit that swings a door loose (54 km/h)

}  // namespace

void attach_car_damage(engine::World&, engine::SceneObject* root, const std::string& role) {
  auto* rig = root->get_component<CarRigData>();
  if (!rig || role == "Motorbike") return;
  auto* damage = root->add_component<game::CarDamagedBones>();
  damage->Bones = rig->Bones;
  damage->ResistanceBody = kResistanceBody;
  damage->DisNeed = kDisNeed;
  damage->MaxHitPower = kMaxHitPower;
  damage->MaxDmgBones = kMaxDmgBones;
  damage->MinDmgPower = kMinDmgPower;
  damage->IngoreLy = masks::car_damage_ignore();
  for (const auto& b : rig->Bones) {
    auto* data = b ? b->get_component<CarBoneData>() : nullptr;
    if (!data) continue;
    auto* parts = b->add_component<game::CarBoneDmgInfos>();
    parts->ObjRemoves = data->Removes;
    parts->AddRbObjs = data->Parts;
    parts->NeedPowerForAddRbObjs = data->Needs;
    parts->DoorsOpn = data->Doors;
    parts->DoorsJoined = data->Joined;
  }
}

void attach_damage_effect(engine::World&, engine::SceneObject* root) {
  auto* e = root->get_component<EffectData>();
  if (!e) return;
  if (e->Kind == "Explosion") root->add_component<game::Explosions>();
  if (e->Kind == "CrashSpark" && e->TimeDestroy > 0) game::destroy_after(*root, e->TimeDestroy);
}

}  // namespace content
