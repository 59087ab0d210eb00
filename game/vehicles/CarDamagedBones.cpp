/*
 * Turns contacts into body damage and carries a car from dents through smoke and fire to an
 * explosion. on_contact_begin filters a touch, dent works out HitPower and pushes in the bones
 * near it, and crash_effect throws the sparks. Health links the stages: HealthCounter lowers it
 * per dented bone, and after_frame watches it for damage done elsewhere. Once ExplosionCar has
 * made GetInstExplo, no second blast is armed unless Reset puts the fuse out. Rest positions must
 * be recorded before the first dent, because Reset moves the bones back to them.
 */
#include "game/vehicles/CarDamagedBones.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "game/population/CarAiBasic.h"
#include "game/utilities/LayerMaskField.h"
#include "game/vehicles/CarBoneDmgInfos.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarsInfoController.h"
#include "game/weapons/Explosions.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kHealthPerPower = 0.36f;  // health a dented bone costs per point of hit power
constexpr float kSmokeBelow = 30;         // health under which the engine smokes
constexpr float kBurnBelow = 10;          // health under which the car burns
constexpr float kFuse = 12;               // seconds from catching fire to the explosion
constexpr float kKnockPower = 5;          // hit power that sets a burning car off at once
constexpr float kKnockHealth = 8;         // ... while its health is below this
const Vec3 kSmokeAt{0, 0, 1.5f};          // local position of the engine smoke
constexpr float kFireAhead = 1.2f;        // metres of the fire ahead of the driver's seat
constexpr double kSameCrash = 0.1;        // seconds within which touches of one thing are one hit

enum Effect { kSmoke = 0, kFire = 1, kExplosion = 2 };

bool tagged_any(const SceneObject* o, std::initializer_list<const char*> tags) {
  if (!o) return false;
  for (const char* t : tags)
    if (o->compare_tag(t)) return true;
  return false;
}

}  // namespace

void CarDamagedBones::on_create() {
  Visible = false;
  Health = 100;
  record_bones();
}

void CarDamagedBones::on_first_frame() {
  record_bones();
  find_cars_object();
}

// Looks up only what is still unset, so it is cheap to repeat. effect and ExplosionCar call it
// again in case the cars object did not exist on the first frame.
void CarDamagedBones::find_cars_object() {
  if (!carContollerPlayer) carContollerPlayer = world().find_with_tag("CarsController");
  if (!carControlScript && carContollerPlayer)
    carControlScript = carContollerPlayer->get_component<CarController>();
}

// Called from several places but records once, so later dents are not taken for the rest shape;
// only a change in the number of bones makes it record again. An empty entry gets a zero vector,
// which keeps fristPosBones[i] matched to Bones[i].
void CarDamagedBones::record_bones() {
  if (recorded_ && fristPosBones.size() == Bones.size()) return;
  recorded_ = true;
  fristPosBones.clear();
  for (const ObjRef& b : Bones) fristPosBones.push_back(b ? b->local_position() : Vec3(0));
}

// Health also falls from outside (shots, a blast nearby): the smoke and the fire follow it.
void CarDamagedBones::after_frame() {
  // ExplosionCar leaves Health at 0, so without this test an armed car would call SetExplosion
  // again on every frame.
  if (GetInstExplo) return;
  if (Health < kBurnBelow)
    SetExplosion(kFuse);
  else if (Health < kSmokeBelow && !(ParticlesDmg.size() > kSmoke && ParticlesDmg[kSmoke]))
    PlayParticle(kSmoke);
}

void CarDamagedBones::on_became_visible() {
  Visible = true;
  set_enabled(true);
}

void CarDamagedBones::on_became_invisible() {
  Visible = false;
  set_enabled(false);
}

// ---- Contacts ------------------------------------------------------------------------------

void CarDamagedBones::on_contact_begin(const engine::Contact& c) {
  // The car's own parts touching each other are not hits.
  if (!c.object || c.object == &object() || c.object->is_child_of(&object())) return;
  // The explosion object has no solid shape of its own: it hears the car's knocks from here.
  if (Explosions* pending = ExplosionsSc.get()) pending->on_contact_begin(c);
  // The pending explosion was told first, so an armed car that is off screen still passes its
  // knocks on, although it takes no dents.
  if (!Visible) return;
  hitBullet = c.object->compare_tag("Bullet");
  // One crash touches with several of the car's colliders at once (body, bumper, doors), and
  // with what it knocks loose (a door, a post): it is one hit.
  const SceneObject* other = c.root ? c.root : c.object;
  const double now = time().time;
  if (now - last_hit_at_ < kSameCrash) return;
  last_hit_by_ = other;
  last_hit_at_ = now;
  if (!ignores(c)) dent(c);
  crash_effect(c);
}

// Checks the touched collider's object and the object that carries its rigid body, since a tag or
// layer may sit on either; CarDmgObj and PepDead count on the collider alone. Only the dent is
// held back: crash_effect has its own list.
bool CarDamagedBones::ignores(const engine::Contact& c) const {
  const SceneObject* other = c.body ? &c.body->object() : c.object;
  return tagged_any(c.object, {"CarDmgObj", "PepDead"}) ||
         tagged_any(other, {"Player", "FootStep"}) ||
         tagged_any(c.object, {"Player", "FootStep"}) || IngoreLy.contains(other->layer()) ||
         IngoreLy.contains(c.object->layer());
}

void CarDamagedBones::dent(const engine::Contact& c) {
  // The first contact point is the centre of the dent, so a contact without points cannot be
  // placed.
  if (c.contacts.empty()) return;
  record_bones();
  GetPointHit = c.contacts.front().point;
  // At the default ResistanceBody of 0.5, a 10 m/s contact gives a power of 20. The floor of 0.001
  // keeps a zero resistance from dividing by zero.
  HitPower = glm::length(c.relative_velocity) / std::max(ResistanceBody, 1e-3f);
  // Arming sets Health to 0, so a burning car passes the health test, and a knock above 5 (2.5 m/s
  // at the default resistance) ends its fuse. This stands before the bone loop, so the hit that
  // arms the fuse does not also cut it short.
  if (HitPower > kKnockPower && Health < kKnockHealth)
    if (Explosions* pending = ExplosionsSc.get()) pending->TimeExplosion = 0;
  for (const ObjRef& b : Bones) {
    SceneObject* bone = b.get();
    if (!bone || engine::distance(bone->position(), GetPointHit) > DisNeed) continue;
    // Depth is tested before the move, so the limit can be overshot: a bone at 39 still takes a
    // full dent of 15 and ends near 54.
    if (bone->local_position().z > MaxDmgBones) continue;
    dent_bone(*bone);
  }
}

// A bullet leaves the bone where it is, but still costs health and still reaches the bone's
// CarBoneDmgInfos.
void CarDamagedBones::dent_bone(SceneObject& bone) {
  engine::Random& rnd = world().random();
  findRndX = rnd.range_float(-RndX, RndX);
  findRndZ = rnd.range_float(-RndZ, RndZ);
  CarAiBasic* traffic = object().get_component<CarAiBasic>();
  if (!hitBullet) {
    // In the bone's own axes, in its socket's units.
    const Vec3 in_own_axes(findRndX, std::min(HitPower, MaxHitPower), findRndZ);
    // The bone's rotation turns the dent into the socket's axes, in which the local position is
    // measured. MaxHitPower caps only the movement: a power of 20 moves the bone 15 units, yet
    // HealthCounter charges for the full 20.
    bone.set_local_position(bone.local_position() + bone.local_rotation() * in_own_axes);
    // Only the first bone dented is kept; later ones do not replace it while it is set.
    if (traffic && !traffic->DriverHitPoint) traffic->DriverHitPoint = &bone;
  }
  HealthCounter();
  auto* parts = bone.get_component<CarBoneDmgInfos>();
  if (!parts) return;
  parts->GetHitPower = HitPower;
  parts->ObjRemover();
  // A power of exactly 30 is not enough. At the default resistance the doors need a contact faster
  // than 15 m/s.
  if (HitPower <= MinDmgPower) return;
  if (traffic) traffic->CrashedDmg = true;
  parts->OpenDoors();
}

// Differs from ignores on purpose of its own list: a Bullet or Pepol_AI contact can dent but makes
// no spark, while a CarDmgObj contact can spark but does not dent.
void CarDamagedBones::crash_effect(const engine::Contact& c) {
  const SceneObject* other = c.body ? &c.body->object() : c.object;
  if (IngoreLy.contains(other->layer()) || c.contacts.empty()) return;
  if (tagged_any(other, {"Pepol_AI", "PepDead", "Bullet", "Player", "FootStep"}) ||
      tagged_any(c.object, {"Pepol_AI", "PepDead", "Bullet", "Player", "FootStep"}))
    return;
  SceneObject* tpl = HitSparcSounds.get();
  // Without crash clips there is no spark either, as both come from the one template.
  if (!tpl || HitSounds.empty()) return;
  SceneObject* spark =
      world().instantiate(*tpl, c.contacts.front().point, engine::Quat(1, 0, 0, 0));
  if (auto* source = spark ? spark->get_component<engine::AudioSource>() : nullptr) {
    const int n = static_cast<int>(HitSounds.size());
    source->clip = HitSounds[world().random().range_int(0, n)];
    source->play();
  }
}

// ---- Health and fire -------------------------------------------------------------------------

void CarDamagedBones::HealthCounter() {
  // Runs once per dented bone, so a hit near many bones costs more: at power 20 each takes 7.2,
  // and three take 21.6.
  Health -= HitPower * kHealthPerPower;
  if (Health > kBurnBelow && Health < kSmokeBelow) PlayParticle(kSmoke);
  // When one hit dents several bones, the calls after the limit is crossed come here again;
  // ExplosionCar returns early for them, so the fuse is not restarted.
  if (Health < kBurnBelow) SetExplosion(kFuse);
}

// Returns the car's own copy of an effect, making it on first use as a child of the car so that it
// moves along. Gives null when the cars object, the template or its particle system is missing,
// and a later call then tries again. The index must not be negative.
engine::ParticleSystem* CarDamagedBones::effect(int index, Vec3 local) {
  if (ParticlesDmg.size() < 3) ParticlesDmg.resize(3);
  if (engine::ParticleSystem* made = ParticlesDmg[index].get()) return made;
  find_cars_object();
  CarController* cars = carControlScript.get();
  if (!cars || static_cast<size_t>(index) >= cars->ParticlesDmg.size()) return nullptr;
  SceneObject* tpl = cars->ParticlesDmg[index].get();
  if (!tpl) return nullptr;
  SceneObject* fx =
      world().instantiate(*tpl, object().transform_point(local), object().rotation(), &object());
  if (!fx) return nullptr;
  engine::ParticleSystem* p = fx->get_component_in_children<engine::ParticleSystem>();
  ParticlesDmg[index] = p;
  return p;
}

void CarDamagedBones::PlayParticle(int Index) {
  // Only smoke and fire pass; the explosion is made by ExplosionCar, and index 2 does nothing
  // here.
  if (Index < 0 || Index > kFire) return;
  engine::ParticleSystem* p = effect(Index, Index == kSmoke ? kSmokeAt : PosInstFireSmook());
  if (!p) return;
  // Effects and sounds already running are left alone, so repeated calls do not restart them.
  if (!p->is_emitting()) p->play();
  if (auto* sound = p->object().get_component<engine::AudioSource>(); sound && !sound->is_playing())
    sound->play();
}

// A seat at z 0.4 puts the fire at 1.6; with no seat known it burns at 1.2.
Vec3 CarDamagedBones::PosInstFireSmook() const {
  auto* info = object().get_component<CarsInfoController>();
  const SceneObject* seat = info ? info->ChairPos.get() : nullptr;
  return {0, 0, (seat ? seat->local_position().z : 0) + kFireAhead};
}

// Safe to repeat in effect: a later call finds the fire playing and the blast armed, so a new
// SetTime does not change a running fuse.
void CarDamagedBones::SetExplosion(float SetTime) {
  if (engine::ParticleSystem* smoke =
          ParticlesDmg.size() > kSmoke ? ParticlesDmg[kSmoke].get() : nullptr)
    smoke->stop();
  PlayParticle(kFire);
  ExplosionCar(SetTime);
}

void CarDamagedBones::ExplosionCar(float SetExTime) {
  if (GetInstExplo) return;  // armed once; the wreck keeps its explosion object
  find_cars_object();
  CarController* cars = carControlScript.get();
  SceneObject* tpl = cars && cars->ParticlesDmg.size() > kExplosion
                         ? cars->ParticlesDmg[kExplosion].get()
                         : nullptr;
  if (tpl) {
    SceneObject* fx =
        world().instantiate(*tpl, object().position(), object().rotation(), &object());
    if (auto* blast = fx ? fx->get_component<Explosions>() : nullptr) {
      blast->TimeExplosion = SetExTime;
      blast->ExploParticle = fx->get_component_in_children<engine::ParticleSystem>();
      blast->CarsInfoControllerSc = object().get_component<CarsInfoController>();
      ExplosionsSc = blast;
    }
    GetInstExplo = fx;
    if (ParticlesDmg.size() < 3) ParticlesDmg.resize(3);
    if (fx) ParticlesDmg[kExplosion] = fx->get_component_in_children<engine::ParticleSystem>();
  }
  // Set even when no template was found. GetInstExplo is then still empty, and after_frame tries
  // to arm the blast again.
  Health = 0;
  // Serves callers that come straight here; by way of SetExplosion the fire has normally been lit
  // already.
  if (ParticlesDmg.size() < 3 || !ParticlesDmg[kFire]) PlayParticle(kFire);
}

// ---- Repair ----------------------------------------------------------------------------------

void CarDamagedBones::Reset() {
  record_bones();
  Health = 100;
  last_hit_by_ = nullptr;
  for (size_t i = 0; i < Bones.size() && i < fristPosBones.size(); ++i)
    if (SceneObject* bone = Bones[i].get()) {
      bone->set_local_position(fristPosBones[i]);
      if (auto* parts = bone->get_component<CarBoneDmgInfos>()) parts->ResetBn();
    }
  // Stops at the fire, so the blast of a car that has gone off is not touched.
  for (size_t i = 0; i < ParticlesDmg.size() && i <= kFire; ++i)
    if (engine::ParticleSystem* p = ParticlesDmg[i].get()) {
      p->stop();
      if (auto* sound = p->object().get_component<engine::AudioSource>()) sound->stop();
    }
  // A fuse still burning is put out; a car that went off stays a wreck.
  if (Explosions* pending = ExplosionsSc.get(); pending && !pending->NowExpl) {
    // The object is destroyed before its references are dropped. With GetInstExplo empty again,
    // the car can catch fire and be armed anew.
    if (SceneObject* fx = GetInstExplo.get()) world().destroy(fx);
    ExplosionsSc.reset();
    GetInstExplo.reset();
    ParticlesDmg[kExplosion].reset();
  }
  if (auto* info = object().get_component<CarsInfoController>()) info->EndCheakClosedDoor();
}

void CarDamagedBones::list_fields(engine::FieldList& f) {
  f.add("Bones", Bones);
  f.add("Health", Health);
  f.add("ParticlesDmg", ParticlesDmg);
  f.add("DisNeed", DisNeed);
  f.add("GetPointHit", GetPointHit);
  f.add("ResistanceBody", ResistanceBody);
  f.add("MinDmgPower", MinDmgPower);
  f.add("MaxDmgBones", MaxDmgBones);
  f.add("MaxHitPower", MaxHitPower);
  f.add("HitPower", HitPower);
  f.add("RndX", RndX);
  f.add("RndZ", RndZ);
  f.add("Player", Player);
  f.add("carContollerPlayer", carContollerPlayer);
  f.add("carControlScript", carControlScript);
  f.add("fristPosBones", fristPosBones);
  f.add("findRndX", findRndX);
  f.add("findRndZ", findRndZ);
  f.add("HitSparcSounds", HitSparcSounds);
  f.add("hitBullet", hitBullet);
  add_layer_mask_field(f, "IngoreLy", IngoreLy);
  f.add("ExplosionsSc", ExplosionsSc);
  f.add("GetInstExplo", GetInstExplo);
  f.add("Visible", Visible);
}

void CarDamagedBones::list_methods(engine::MethodList& m) {
  // Called by name, this charges health again for the last HitPower.
  m.add("HealthCounter", [this] { HealthCounter(); });
  m.add("SetExplosion", [this](const engine::MethodArg& a) { SetExplosion(engine::arg_float(a)); });
  m.add("ExplosionCar", [this](const engine::MethodArg& a) { ExplosionCar(engine::arg_float(a)); });
  m.add("PlayParticle", [this](const engine::MethodArg& a) { PlayParticle(engine::arg_int(a)); });
  m.add("Reset", [this] { Reset(); });
}

}  // namespace game
