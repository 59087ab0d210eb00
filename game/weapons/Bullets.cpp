/*
 * Moves the bullet by physics alone: one push on the first frame, then a running age and a contact
 * handler, either of which can end it. Both check destroying() first, so whichever comes first
 * ends the bullet and the other does nothing.
 */
#include "game/weapons/Bullets.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"

namespace game {

void Bullets::on_first_frame() {
  if (!Rb) Rb = object().get_component<engine::RigidBody>();
  if (engine::RigidBody* body = Rb.get()) body->add_force(object().forward() * kLaunchForce);
}

void Bullets::after_frame() {
  timerDestroy += dt();
  if (timerDestroy >= MaxTimeDestroy && !object().destroying()) world().destroy(&object());
}

void Bullets::on_contact_begin(const engine::Contact& c) {
  // Further contacts may still arrive once removal has been asked for; without this check, a
  // second metal one would leave a second effect.
  if (object().destroying()) return;
  if (HitObjInstMetal && c.collider) {
    const engine::SceneObject& other = c.collider->object();
    if (std::any_of(MetalTags.begin(), MetalTags.end(),
                    [&](const std::string& t) { return other.compare_tag(t); }))
      world().instantiate(*HitObjInstMetal, object().position(), object().rotation());
  }
  world().destroy(&object());
}

void Bullets::list_fields(engine::FieldList& f) {
  f.add("Speed", Speed);
  f.add("FrameCountValue", FrameCountValue);
  f.add("MaxTimeDestroy", MaxTimeDestroy);
  f.add("timerDestroy", timerDestroy);
  f.add("Rb", Rb);
  f.add("HitObjInstNormal", HitObjInstNormal);
  f.add("HitObjInstMetal", HitObjInstMetal);
  f.add("HitObjInstBody", HitObjInstBody);
  f.add("MetalTags", MetalTags);
}

}  // namespace game
