/*
 * Gives a spark one random sound on its first frame, then counts frame time until the object's
 * lifetime is over and removes it.
 */
#include "game/weapons/Bullet_Spark.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace game {

void Bullet_Spark::on_first_frame() {
  engine::AudioSource* source = Audio.get();
  // A source already playing keeps its clip, and an empty list leaves nothing to draw from.
  if (!source || source->is_playing() || Sounds.empty()) return;
  rndSounds = random().range_int(0, static_cast<int>(Sounds.size()));
  source->clip = Sounds[static_cast<size_t>(rndSounds)];
  source->play();
}

void Bullet_Spark::after_frame() {
  timer += dt();
  // The destroying check avoids asking for removal twice.
  if (timer > TimeDestroy && !object().destroying()) world().destroy(&object());
}

void Bullet_Spark::list_fields(engine::FieldList& f) {
  f.add("TimeDestroy", TimeDestroy);
  f.add("timer", timer);
  f.add("Audio", Audio);
  f.add("rndSounds", rndSounds);
}

}  // namespace game
