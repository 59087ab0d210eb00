/*
 * Plays a randomly chosen clip when the foot touches something, drawing from a generator seeded
 * once at the first frame.
 */
#include "game/player/FootStep.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Contact.h"

namespace game {

namespace {
constexpr uint64_t kClipStream = 0x466f6f7453746570ull;  // apart from the run's own stream
}

void FootStep::on_first_frame() {
  AudioSourceObj = object().get_component<engine::AudioSource>();
  clip_random_.reseed(random().seed() ^ kClipStream);
}

void FootStep::on_contact_begin(const engine::Contact& c) {
  // A contact without an object passes this test and still sounds.
  if (c.object && c.object->layer() == NotWorkLy) return;
  if (FootStepsS.empty()) return;
  // Looked up again in case the first frame found no source.
  if (!AudioSourceObj) AudioSourceObj = object().get_component<engine::AudioSource>();
  if (!AudioSourceObj) return;
  rndSound = clip_random_.range_int(0, static_cast<int>(FootStepsS.size()));
  AudioSourceObj->clip = FootStepsS[rndSound];
  // A step landing while a sound still plays changes the clip but does not call play again.
  if (!AudioSourceObj->is_playing()) AudioSourceObj->play();
}

void FootStep::list_fields(engine::FieldList& f) {
  f.add("NotWorkLy", NotWorkLy);
}

}  // namespace game
