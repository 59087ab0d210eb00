/*
 * Turns a dead pedestrian from an animated figure into a limp one: ActivePhysBody switches off
 * what held the standing body up, hands its velocity to the bones and starts the timer for
 * removal.
 */
#include "game/population/BodyDead.h"

#include "engine/anim/Animator.h"
#include "engine/anim/RagdollSwitch.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Ragdoll.h"
#include "game/utilities/TimeDestroyObj.h"

namespace game {

namespace {

constexpr float kBoneMassAdded = 2;  // kilograms on each bone: the limbs fall heavy

}  // namespace

void BodyDead::ActivePhysBody() {
  engine::SceneObject& o = object();
  if (auto* a = o.get_component<engine::Animator>()) a->set_enabled(false);
  if (auto* cc = o.get_component<engine::CharacterController>()) cc->set_enabled(false);
  for (auto* capsule : o.get_components<engine::CapsuleCollider>()) capsule->set_enabled(false);
  // The standing body's own box too, or the limbs would fall against it.
  for (auto* box : o.get_components<engine::BoxCollider>())
    if (!box->is_trigger()) box->set_enabled(false);
  engine::Vec3 motion(0);
  if (auto* own = o.get_component<engine::RigidBody>()) {
    // Read before the body is destroyed, since this velocity carries a running figure's motion
    // over to its bones. Without a body it stays zero and the bones simply drop.
    motion = own->velocity();
    world().destroy(own);
  }
  for (const auto& bone : Bons) {
    engine::RigidBody* body = bone.get();
    if (!body) continue;
    body->object().set_tag("PepDead");
    // Added to the bone's own mass, not set, so the switch is meant for one call per body: a 3 kg
    // bone becomes 5 kg, and a second call would make it 7.
    body->set_mass(body->mass() + kBoneMassAdded);
  }
  if (o.get_component<engine::Ragdoll>()) {
    engine::switch_to_ragdoll(&o, motion);
  } else {
    // Bones listed without the engine's ragdoll: each falls as a loose body.
    for (const auto& bone : Bons) {
      engine::RigidBody* body = bone.get();
      if (!body) continue;
      for (auto* box : body->object().get_components<engine::BoxCollider>()) box->set_enabled(true);
      body->set_enabled(true);
      body->set_kinematic(false);
      body->set_velocity(motion);
    }
  }
  destroy_after(o, kBodyLasts);
}

void BodyDead::list_fields(engine::FieldList& f) {
  f.add("Bons", Bons);
}

void BodyDead::list_methods(engine::MethodList& m) {
  m.add("ActivePhysBody", [this] { ActivePhysBody(); });
}

}  // namespace game
