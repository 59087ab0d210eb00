/*
 * Spawns a copy of the template at the first contact point, plays a random clip from it and
 * schedules its removal. Without clips, a template or a contact point, the knock stays silent.
 */
#include "game/utilities/ObjectHitSounds.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "game/utilities/TimeDestroyObj.h"

namespace game {

void ObjectHitSounds::on_contact_begin(const engine::Contact& c) {
  engine::SceneObject* tpl = HitSparcSounds.get();
  if (HitSounds.empty() || !tpl || c.contacts.empty()) return;
  engine::SceneObject* sound =
      world().instantiate(*tpl, c.contacts.front().point, engine::Quat(1, 0, 0, 0));
  auto* source = sound->get_component_in_children<engine::AudioSource>();
  if (source) {
    source->clip = HitSounds[random().range_int(0, static_cast<int>(HitSounds.size()))];
    source->play();
  }
  // A template that does not remove itself goes once its sound is over.
  const float length = source && source->clip ? source->clip->length() : 0;
  // A 2 s clip gives 2.5 s. With no source or clip the length is 0, the floor of 0.5 applies and
  // the copy goes after 1 s.
  destroy_after(*sound, std::max(length, 0.5f) + 0.5f);
}

void ObjectHitSounds::list_fields(engine::FieldList& f) {
  f.add("HitSparcSounds", HitSparcSounds);
}

}  // namespace game
