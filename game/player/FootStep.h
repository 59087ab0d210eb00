#pragma once
// A foot of the player: each contact of its collider plays a random footstep
// clip, except on the one layer whose number equals NotWorkLy.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class FootStep : public engine::Behaviour {
  ENGINE_COMPONENT(FootStep)
 public:
  engine::Ref<engine::AudioSource> AudioSourceObj;  // the source on this object, found at start
  int rndSound = 0;                                 // index of the last clip played
  std::vector<std::shared_ptr<engine::AudioClip>> FootStepsS;  // the footstep clips
  // A layer mask read as a plain integer and compared with the touched
  // object's layer number (so 12 means "not on layer 12").
  int NotWorkLy = 0;

  void list_fields(engine::FieldList& f) override;
  void on_first_frame() override;
  void on_contact_begin(const engine::Contact& c) override;

 private:
  // The clip choice draws from a stream of its own, seeded from the run's seed:
  // each step landing must not shift what the rest of the city draws.
  engine::Random clip_random_;
};

}  // namespace game
