#include "game/weapons/Explosions.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/Player.h"
#include "game/population/AIPepolCity.h"
#include "game/utilities/Partner.h"
#include "game/vehicles/CarDamagedBones.h"
#include "game/vehicles/CarsInfoController.h"

namespace game {

using engine::SceneObject;

namespace {

constexpr float kAfterBlast = 0.15f;   // seconds the blast lasts before the behaviour goes
constexpr float kKnock = 5;            // m/s of a knock that sets the fuse off at once
constexpr float kSphere = 16;          // radius of the blast sphere, in the object's own scale
constexpr float kPlayerFlight = 0.4f;  // seconds the player flies
constexpr float kPlayerDies = 5;       // metres within which the player dies
constexpr float kChain = 9;            // metres within which another car goes off too
constexpr float kThrow = 1000;         // newtons of the throw on loose bodies
constexpr float kThrowReach = 500;     // metres over which the throw fades
constexpr float kThrowLift = 3;        // metres below the centre the throw comes from

// Round half to even, as the game rounds damage; never negative: farther away nothing heals.
int damage(float amount) {
  return std::max(0, static_cast<int>(std::nearbyint(amount)));
}

}  // namespace

void Explosions::on_first_frame() {
  if (TimeExplosion == 0) Explos();
}

void Explosions::on_physics_step() {
  if (TimeExplosion < 0) return;
  TimerEx += dt();
  if (TimerEx < TimeExplosion) return;
  Explos();
  // The blast lasts its 0.15 s from going off, also when a knock cut the fuse short.
  blast_time_ += dt();
  if (blast_time_ >= kAfterBlast) world().destroy(this);
}

void Explosions::on_contact_begin(const engine::Contact& c) {
  const float speed = glm::length(c.relative_velocity);
  if (speed <= kKnock || NowExpl) return;  // once off, a knock does not make the blast last
  HitPower = speed;
  TimerEx = TimeExplosion;
  engine::log::info("HitPower = " + std::to_string(speed));
}

void Explosions::Explos() {
  engine::ParticleSystem* fx = ExploParticle.get();
  if (!NowExpl && !(fx && fx->is_playing())) {
    NowExpl = true;
    if (fx) fx->play();
    if (auto* sound = object().get_component<engine::AudioSource>()) sound->play();
    if (CarsInfoController* car = CarsInfoControllerSc.get()) {
      car->ExplosionCar();
      ExplosionDowne = true;
    }
  }
  if (!object().get_component<engine::SphereCollider>()) {
    auto* sphere = object().add_component<engine::SphereCollider>();
    sphere->set_radius(kSphere);
    sphere->set_trigger(true);
    ExplosionMoj = sphere;
  }
}

bool Explosions::owns(SceneObject& o) {
  return &o == &object() || o.root() == object().root();
}

void Explosions::on_trigger_enter(const engine::TriggerEvent& e) {
  if (!NowExpl || !e.other) return;
  SceneObject& o = e.other->object();
  if (owns(o)) return;
  if (auto* player = o.get_component_in_parent<Player>(); player && !PlayerSc) {
    blast_player(*player);
    throw_body(player->object().get_component<engine::RigidBody>());  // the flight's new body
  }
  throw_body(e.other->attached_body());
  if (auto* walker = o.get_component_in_parent<AIPepolCity>();
      walker && walker->object().compare_tag("Pepol_AI"))
    walker->dead = true;
  if (SceneObject* officer = &o;
      officer->root()->compare_tag("AI_HPolice") || officer->compare_tag("AI_HPolice")) {
    SceneObject* who = officer->compare_tag("AI_HPolice") ? officer : officer->root();
    if (blasted_.insert(who).second)
      set_partner_field(find_partner(who, not_built::AI_PoliceHuman), "Health", 0);
  }
  if (auto* car = o.get_component_in_parent<CarDamagedBones>(); car && blasted_.insert(car).second)
    blast_car(*car);
}

void Explosions::throw_body(engine::RigidBody* body) {
  if (!body || !blasted_.insert(body).second) return;
  getOtherRbForce = body;
  body->add_explosion_force(kThrow, object().position(), kThrowReach, kThrowLift);
}

void Explosions::blast_player(Player& player) {
  PlayerSc = &player;
  player.GetExplosion(true, kPlayerFlight);
  const float d = engine::distance(object().position(), player.object().position());
  if (d < kPlayerDies) {
    player.Health = 0;
    return;
  }
  HealthDec = static_cast<float>(damage(100 - 9 * d));
  player.GetExploForce(static_cast<int>(HealthDec));
}

void Explosions::blast_car(CarDamagedBones& car) {
  const float d = engine::distance(object().position(), car.object().position());
  if (d < kChain) {
    if (car.Health > 0) car.ExplosionCar(0);
    return;
  }
  HealthDec = static_cast<float>(damage(100 - 10 * d));
  car.Health -= HealthDec;
}

void Explosions::list_fields(engine::FieldList& f) {
  f.add("TimeExplosion", TimeExplosion);
  f.add("ExploParticle", ExploParticle);
  f.add("CarsInfoControllerSc", CarsInfoControllerSc);
  f.add("TimerEx", TimerEx);
  f.add("NowExpl", NowExpl);
  f.add("ExplosionDowne", ExplosionDowne);
  f.add("ExplosionMoj", ExplosionMoj);
  f.add("getOtherRbForce", getOtherRbForce);
  f.add("HealthDec", HealthDec);
  f.add("PlayerSc", PlayerSc);
  f.add("HitPower", HitPower);
}

void Explosions::list_methods(engine::MethodList& m) {
  m.add("Explos", [this] { Explos(); });
}

}  // namespace game
