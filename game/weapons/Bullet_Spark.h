#pragma once
// A shot's hit effect (sparks off a surface, blood off a body): it sounds one
// of its clips, picked at random, and goes once its time is over.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class Bullet_Spark : public engine::Behaviour {
  ENGINE_COMPONENT(Bullet_Spark)
 public:
  float TimeDestroy = 1.5f;                                // seconds the effect lasts
  float timer = 0;                                         // seconds so far
  engine::Ref<engine::AudioSource> Audio;                  // plays the clip
  std::vector<std::shared_ptr<engine::AudioClip>> Sounds;  // one is picked at start
  int rndSounds = 0;                                       // the clip picked

  void list_fields(engine::FieldList& f) override;
  void on_first_frame() override;
  void after_frame() override;
};

}  // namespace game
